-- Pluvet product database: the tables that Brevot, Marlott, Dorvik and Quindar read and write.
-- Plain T-SQL: runs unchanged on Microsoft SQL Server and on the embedded engine.
-- One statement per block, each ended by ";" at the end of a line; comment lines start with "--".
-- ztempDataControleSistema is not here on purpose: the server-date guard creates it on first use.

-- Framework: the registered workstations.
CREATE TABLE tbComputador (
    computador varchar(70) NOT NULL,
    usuario varchar(70) NULL,
    IP varchar(15) NULL,
    TI int NULL,
    dtInserir datetime NULL,
    serialMB varchar(40) NULL,
    macAddress varchar(20) NULL,
    Sistema varchar(30) NULL,
    dtAlterar datetime NULL
);

-- Framework: one parameter row per workstation and terminal index.
CREATE TABLE tbParametroSistema (
    computador varchar(70) NOT NULL,
    TI int NOT NULL,
    terminal varchar(10) NULL,
    clienteCodigo int NULL,
    ativaAtacado int NULL,
    vendedorPadrao int NULL,
    codigoVendedorPadrao varchar(10) NULL,
    ativado int NULL,
    pesqProdResumido int NULL,
    Loja varchar(10) NULL,
    Filial varchar(10) NULL,
    idEstoqueInsumo varchar(10) NULL,
    idEstoqueProcesso varchar(10) NULL,
    idEstoqueAcabado varchar(10) NULL,
    F1 int NULL, F2 int NULL, F3 int NULL, F4 int NULL, F5 int NULL, F6 int NULL,
    F7 int NULL, F8 int NULL, F9 int NULL, F10 int NULL, F11 int NULL, F12 int NULL,
    caixaF1 int NULL, caixaF2 int NULL, caixaF3 int NULL, caixaF4 int NULL,
    caixaF5 int NULL, caixaF6 int NULL, caixaF7 int NULL, caixaF8 int NULL,
    caixaF9 int NULL, caixaF10 int NULL, caixaF11 int NULL, caixaF12 int NULL,
    PRIMARY KEY (computador, TI)
);

-- Framework: the defaults row ("PADRAO"), same columns.
CREATE TABLE tbParametroSistemaDef (
    computador varchar(70) NOT NULL,
    TI int NOT NULL,
    terminal varchar(10) NULL,
    clienteCodigo int NULL,
    ativaAtacado int NULL,
    vendedorPadrao int NULL,
    codigoVendedorPadrao varchar(10) NULL,
    ativado int NULL,
    pesqProdResumido int NULL,
    Loja varchar(10) NULL,
    Filial varchar(10) NULL,
    idEstoqueInsumo varchar(10) NULL,
    idEstoqueProcesso varchar(10) NULL,
    idEstoqueAcabado varchar(10) NULL,
    F1 int NULL, F2 int NULL, F3 int NULL, F4 int NULL, F5 int NULL, F6 int NULL,
    F7 int NULL, F8 int NULL, F9 int NULL, F10 int NULL, F11 int NULL, F12 int NULL,
    caixaF1 int NULL, caixaF2 int NULL, caixaF3 int NULL, caixaF4 int NULL,
    caixaF5 int NULL, caixaF6 int NULL, caixaF7 int NULL, caixaF8 int NULL,
    caixaF9 int NULL, caixaF10 int NULL, caixaF11 int NULL, caixaF12 int NULL,
    PRIMARY KEY (computador, TI)
);

-- Framework: message texts by number and language ("PTB", "ENG", "ESP").
CREATE TABLE zsismensagem (
    id int NOT NULL,
    ling varchar(3) NOT NULL,
    mensagem varchar(500) NULL,
    PRIMARY KEY (id, ling)
);

-- Companies and branches. The store code is characters 3 and 4 of CODEMP.
CREATE TABLE Empresas (
    CODEMP varchar(4) NOT NULL,
    NOMFAN varchar(60) NULL,
    RAZSOC varchar(60) NULL,
    codcgc varchar(18) NULL,
    PRIMARY KEY (CODEMP)
);

-- Manufacturers and suppliers. Cgc is the tax number, masked or digits only, as typed.
CREATE TABLE Fornecedor (
    CodForn int NOT NULL,
    Cgc varchar(18) NULL,
    Razsoc varchar(60) NULL,
    NomFan varchar(30) NULL,
    PRIMARY KEY (CodForn)
);

-- Brands, each of one supplier.
CREATE TABLE Marcas (
    CodMar varchar(6) NOT NULL,
    Descri varchar(30) NULL,
    CodForn int NULL,
    PRIMARY KEY (CodMar)
);

-- Product groups.
CREATE TABLE grupos (
    codgrp varchar(6) NOT NULL,
    desgrp varchar(30) NULL,
    PRIMARY KEY (codgrp)
);

-- Product lines: one row per product code of a line, the line's name, unit, brand, group and
-- observation repeated on each (the stock export reaches the brand through the product code,
-- the label search through the line code).
CREATE TABLE Linhas (
    Codprd varchar(20) NOT NULL,
    codlin varchar(6) NOT NULL,
    nomlin varchar(60) NULL,
    und varchar(6) NULL,
    Codmar varchar(6) NULL,
    codgrp varchar(6) NULL,
    obslinha varchar(255) NULL,
    PRIMARY KEY (Codprd)
);

-- Models of a line: maker's reference and colour.
CREATE TABLE modelo (
    codmod int NOT NULL,
    codlin varchar(6) NOT NULL,
    reffab varchar(60) NULL,
    descor varchar(30) NULL,
    PRIMARY KEY (codmod)
);

-- Product variants: one product code (the barcode) per model and size.
CREATE TABLE prodto (
    codprd varchar(20) NOT NULL,
    codmod int NOT NULL,
    codtam varchar(30) NULL,
    PRIMARY KEY (codprd)
);

-- Stock rows per product and store, with the store's internal code and prices.
CREATE TABLE estoq (
    Codprd varchar(20) NOT NULL,
    Codloj varchar(2) NOT NULL,
    cod_produto varchar(20) NULL,
    PrecoVenda money NULL,
    PrecoVenda2 money NULL,
    PRIMARY KEY (Codprd, Codloj)
);

-- Inventory counts: quantity of a product in a store on a date.
CREATE TABLE tbInventarioEstoque (
    CODLOJ varchar(2) NOT NULL,
    DATA datetime NOT NULL,
    CODPRD varchar(20) NOT NULL,
    QTD decimal(15,3) NULL,
    PRIMARY KEY (CODLOJ, DATA, CODPRD)
);

-- Countries.
CREATE TABLE tbpais (
    idpais int NOT NULL,
    pais varchar(30) NULL,
    PRIMARY KEY (idpais)
);

-- Municipalities: municipality code and state code, state abbreviation and name.
CREATE TABLE tbMunicipio (
    munic int NOT NULL,
    uf int NOT NULL,
    SiglaUF varchar(2) NULL,
    NomeMunic varchar(70) NULL,
    PRIMARY KEY (munic, uf)
);

-- Customers. Tipcli 1 is a company (Cgc), any other value a person (Cpf). codcli holds digits.
CREATE TABLE clientes (
    codcli varchar(10) NOT NULL,
    nomcli varchar(70) NULL,
    end1 varchar(70) NULL,
    numero varchar(10) NULL,
    ref1 varchar(70) NULL,
    Tipcli int NULL,
    Cgc varchar(18) NULL,
    Cpf varchar(14) NULL,
    obscliente varchar(255) NULL,
    baidados varchar(70) NULL,
    cep1 varchar(9) NULL,
    fon1 varchar(20) NULL,
    idpais int NULL,
    idCidade int NULL,
    idEstado int NULL,
    PRIMARY KEY (codcli)
);
