// Every statement the programs send, character for character, against the product schema:
// T-SQL in, rows (or rows affected, or SQL Server's message) out. Rows run in order on one
// session, so a row sees what the rows before it wrote.
#include "fixture.h"
#include "sql/embedded/server.h"
#include "sql/sqlerror.h"
#include <QDir>
#include <QtTest>

using namespace fixture;

// Data-driven QtTest case: statements_data lists the rows and QtTest calls statements once per
// row, in listed order. Each row runs on the one session held in m_session, so written rows, temp
// tables, identity counters, SET DATEFORMAT and USE carry over to every later row. Moving a row
// can change the expected results of the rows after it.
class TestEmbeddedStatements : public QObject {
    Q_OBJECT

private slots:
    // Runs once before any row. It loads the fixture, takes a backup for the restore rows, and
    // picks the password that later rows use.
    void initTestCase();
    // Declares the four columns and adds one row per statement. The order of the rows is the order
    // they run in.
    void statements_data();
    // Runs a single row: optional setup, the statement with its placeholders filled in, then a
    // cell-by-cell comparison with the expected text.
    void statements();

private:
    // Owns the embedded server and its temporary directory. The backup file and the DB folder used
    // by the restore rows are placed in that directory.
    std::unique_ptr<TestServer> m_server;
    // The session taken from m_server->owner() in initTestCase. Every fixture insert, setup batch
    // and statement goes through this one object.
    std::unique_ptr<sql::Session> m_session;
    // Full path of the backup file. statements puts it in place of $BACKUP before running a
    // statement.
    QString m_backup;
    // Generated once by newPassword() in initTestCase. statements puts it in place of $PASSWORD,
    // so both CREATE LOGIN rows send the same value.
    QString m_password;
};

// Sent to the server as one batch. The dates use the unseparated yyyyMMdd form, which SQL Server
// reads the same way under any DATEFORMAT. Several rows set up edge cases for later checks: a
// workstation with a NULL TI, a parameter row for VELHO that has no workstation, a supplier with a
// NULL Razsoc, a brand with no supplier, a product line named with '*', a product with no model,
// negative and fractional stock counts, a count taken at 10:00 on the last day, and a customer
// whose city matches no municipality.
static const char *const fixtureRows = R"(
INSERT INTO tbComputador (computador, usuario, IP, TI, dtInserir, serialMB, macAddress) VALUES ('CAIXA01', 'joao', '192.168.0.25', 1, '20261201 10:00', 'S1', '00-11-22');
INSERT INTO tbComputador (computador, usuario, IP, TI, dtInserir, serialMB, macAddress) VALUES ('CAIXA02', 'maria', '192.168.0.5', 1, '20261201 10:00', 'S2', '');
INSERT INTO tbComputador (computador, usuario, IP, TI, dtInserir, serialMB, macAddress) VALUES ('GERENCIA', 'ana', '192.168.0.125', 2, '20261201 10:00', 'S3', '');
INSERT INTO tbComputador (computador, usuario, IP, TI, dtInserir, serialMB, macAddress) VALUES ('BALCAO', 'rui', '192.168.0.5', NULL, '20261201 10:00', 'S4', '');
INSERT INTO tbComputador (computador, usuario, IP, TI) VALUES ('PADRAO', 'x', '10.0.0.200', 1);
INSERT INTO tbParametroSistema (computador, TI, terminal) VALUES ('CAIXA01', 1, '07');
INSERT INTO tbParametroSistema (computador, TI, terminal, F1) VALUES ('VELHO', 1, '09', 1);
INSERT INTO zsismensagem (id, ling, mensagem) VALUES (5, 'PTB', '  Operação concluída  ');
INSERT INTO zsismensagem (id, ling, mensagem) VALUES (5, 'ENG', 'Done');
INSERT INTO Empresas (CODEMP, NOMFAN, RAZSOC, codcgc) VALUES ('0102', 'LOJA SHOPPING', 'PLUVET LTDA', '12.345.678/0001-95');
INSERT INTO Empresas (CODEMP, NOMFAN, RAZSOC, codcgc) VALUES ('0101', 'LOJA CENTRO', 'PLUVET LTDA', '12345678000276');
INSERT INTO Fornecedor (CodForn, Cgc, Razsoc, NomFan) VALUES (1, '11.222.333/0001-81', 'ANDORRA CALÇADOS S.A.', 'ANDORRA');
INSERT INTO Fornecedor (CodForn, Cgc, Razsoc, NomFan) VALUES (2, '44555666000172', 'TRÊS RIOS TÊXTIL LTDA', 'ÁGUIA');
INSERT INTO Fornecedor (CodForn, Cgc, Razsoc, NomFan) VALUES (4, '22.333.444/0001-00', NULL, 'SEM RAZÃO');
INSERT INTO Marcas (CodMar, Descri, CodForn) VALUES ('001', 'PASSO LEVE', 1);
INSERT INTO Marcas (CodMar, Descri, CodForn) VALUES ('002', 'andorra kids', 1);
INSERT INTO Marcas (CodMar, Descri, CodForn) VALUES ('003', 'ARAÇÁ', 2);
INSERT INTO Marcas (CodMar, Descri, CodForn) VALUES ('005', 'SEM FORNECEDOR', NULL);
INSERT INTO grupos (codgrp, desgrp) VALUES ('01', 'CALÇADOS');
INSERT INTO Linhas (Codprd, codlin, nomlin, und, Codmar, codgrp, obslinha) VALUES ('7890001', 'L1', 'TENIS', 'PAR', '001', '01', 'obs');
INSERT INTO Linhas (Codprd, codlin, nomlin, und, Codmar, codgrp, obslinha) VALUES ('7890002', 'L2', 'SANDALIA', 'PAR', '003', '01', NULL);
INSERT INTO Linhas (Codprd, codlin, nomlin, und, Codmar, codgrp, obslinha) VALUES ('7890003', 'L3', '*INATIVO', 'PAR', '001', '01', NULL);
INSERT INTO Linhas (Codprd, codlin, nomlin, und, Codmar, codgrp, obslinha) VALUES ('7890005', 'L5', 'BOTA', 'PAR', '005', '01', NULL);
INSERT INTO modelo (codmod, codlin, reffab, descor) VALUES (1, 'L1', 'PL-1001', 'PRETO');
INSERT INTO modelo (codmod, codlin, reffab, descor) VALUES (2, 'L2', 'AR-20', 'AZUL');
INSERT INTO modelo (codmod, codlin, reffab, descor) VALUES (3, 'L3', 'X-1', 'BRANCO');
INSERT INTO prodto (codprd, codmod, codtam) VALUES ('7890001', 1, '40');
INSERT INTO prodto (codprd, codmod, codtam) VALUES ('7890002', 2, '38');
INSERT INTO prodto (codprd, codmod, codtam) VALUES ('7890003', 3, '39');
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890001', '01', 'A1', 199.9, 179.9);
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890002', '01', 'B2', 59.5, NULL);
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890003', '01', 'C3', 10, 10);
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890001', '02', 'A1', 199.9, 179.9);
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890002', '02', 'B2', 59.5, NULL);
INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES ('7890005', '02', 'E5', 80, NULL);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('02', '20261215', '7890001', 12);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('02', '20261215', '7890002', -3);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('02', '20261201', '7890002', 0.125);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('02', '20261216 10:00', '7890001', 5);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('02', '20261210', '7890005', 7);
INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('01', '20261210', '7890001', 4);
INSERT INTO tbpais (idpais, pais) VALUES (1058, 'BRASIL');
INSERT INTO tbMunicipio (munic, uf, SiglaUF, NomeMunic) VALUES (2507507, 25, 'PB', 'JOÃO PESSOA');
INSERT INTO clientes (codcli, nomcli, end1, numero, ref1, Tipcli, Cgc, Cpf, obscliente, baidados, cep1, fon1, idpais, idCidade, idEstado)
  VALUES ('123', 'MARIA D''ÁVILA', 'RUA DAS FLORES', '10', 'APTO 2', 2, NULL, '111.111.111-11', 'ligar antes', 'CENTRO', '58000-000', '83 3333-4444', 1058, 2507507, 25);
INSERT INTO clientes (codcli, nomcli, end1, numero, ref1, Tipcli, Cgc, Cpf, obscliente, baidados, cep1, fon1, idpais, idCidade, idEstado)
  VALUES ('77', 'CALÇADOS SUL LTDA', 'AV. BRASIL', '500', NULL, 1, '11.111.111/0001-11', NULL, NULL, 'SUL', '01000-000', NULL, 1058, 9999, 99);
)";

void TestEmbeddedStatements::initTestCase()
{
    // The server has to exist before owner() can hand out the session that all later steps use.
    m_server = std::make_unique<TestServer>();
    m_session = m_server->owner();
    // fromUtf8 decodes the accented letters in the literal, such as Ç and Ã, so they reach the
    // server as the intended characters. The outcome of the batch is not checked here; a failed
    // insert only shows up later as a row mismatch.
    m_session->execute(QString::fromUtf8(fixtureRows), {});
    // The backup is written inside the server's temporary directory.
    m_backup = m_server->dir.path() + QStringLiteral("/Pluvet.BAK");
    // Sets the logical names before the backup is taken, so the backup records them. The "~files"
    // check and the restore's MOVE 'Pluvet_Data' / 'Pluvet_Log' clauses depend on these exact
    // names.
    sql::embedded::Server::setLogicalFileNames(m_server->folder(), QStringLiteral("Pluvet"), QStringLiteral("Pluvet_Data"), QStringLiteral("Pluvet_Log"));
    // Taken after the fixture load, so a database restored from it has the four fixture brands, as
    // "restored rows" expects.
    sql::embedded::Server::backupDatabase(m_server->folder(), QStringLiteral("Pluvet"), m_backup);
    // Creates the DB folder that $DB points to. The restore rows move the data and log files into
    // it.
    QDir(m_server->dir.path()).mkpath(QStringLiteral("DB"));
    m_password = newPassword();
}

// Columns: setup (a batch run first, its outcome ignored), the statement, how it runs (query or
// execute), and what comes back.
void TestEmbeddedStatements::statements_data()
{
    QTest::addColumn<QString>("setup");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("isQuery");
    QTest::addColumn<QString>("expected");

    // Adds a row that is read as a result set (isQuery true). The name is the QtTest data tag
    // shown in failure reports.
    auto q = [](const char *name, const QString &setup, const QString &statement, const QString &expected) {
        QTest::newRow(name) << setup << statement << true << expected;
    };
    // Adds a row that runs through runExecute. The expected rows show what comes back: rows
    // affected, -1 for statements that return no count, or "Msg N: text" on error.
    auto x = [](const char *name, const QString &setup, const QString &statement, const QString &expected) {
        QTest::newRow(name) << setup << statement << false << expected;
    };
    // An empty setup means statements runs nothing before the statement.
    const QString none;

    // Workstation registration
    q("registration count, registered", none, QStringLiteral("select count(*) from tbComputador where computador='CAIXA01' and TI=1"), QStringLiteral("1"));
    // Matches CAIXA01 although the literal is lower case. The comparison ignores case, and later
    // rows rely on that too, such as brand order and 'pass%'.
    q("registration count, case of the name ignored", none, QStringLiteral("select count(*) from tbComputador where computador='caixa01' and TI=1"), QStringLiteral("1"));
    // Expects 0 because no workstation has TI 3.
    q("registration count, other index", none, QStringLiteral("select count(*) from tbComputador where computador='CAIXA01' and TI=3"), QStringLiteral("0"));
    // The workstation added here is used by the later update, the follow-up select and the
    // workstation list.
    x("registration insert", none,
      QStringLiteral("insert into tbComputador(computador, usuario, IP, TI, dtInserir, serialMB, macAddress) values('NOVO', 'jose', '192.168.0.30', 1, getdate(),'000306A9-00100800-0098E3FD-BFEBFBFF','')"),
      QStringLiteral("1"));
    // Sets dtAlterar from getdate(). That is why the workstation list expects "~" (any value) for
    // NOVO's dtInserir and dtAlterar.
    x("registration update", none,
      QStringLiteral("Update tbComputador set ip = '192.168.0.31',serialMB = '000306A9-00100800-0098E3FD-BFEBFBFF',macAddress = '00-1A-2B',Sistema = 'Brevot',dtAlterar = getdate() where computador = 'NOVO'"),
      QStringLiteral("1"));
    // Reads back the columns the update set, plus usuario and TI, which it left unchanged.
    q("registration update result", none, QStringLiteral("select IP, macAddress, Sistema, usuario, TI from tbComputador where computador='NOVO'"),
      QStringLiteral("192.168.0.31|00-1A-2B|Brevot|jose|1"));
    // Affects one row: CAIXA01's parameter row. The mixed-case table name still resolves.
    x("branch columns", none,
      QStringLiteral("update tbParametrosistema set idEstoqueInsumo='03',idEstoqueProcesso='03',idEstoqueAcabado='03' where computador='CAIXA01'"),
      QStringLiteral("1"));
    // Clears the same columns the previous row set, on CAIXA01's parameter row.
    x("parameter row branch", none,
      QStringLiteral("update tbParametroSistema set  Loja = '',Filial = '',IdEstoqueInsumo = '',IdEstoqueProcesso = '',IdEstoqueAcabado = '' where COMPUTADOR='CAIXA01' and TI=1"),
      QStringLiteral("1"));
    // sysobjects holds tables by name, so a count of 1 means the table exists.
    q("table exists", none, QStringLiteral("Select count(*) as existe from dbo.sysobjects obj Where obj.name='tbParametroSistema'"), QStringLiteral("1"));
    // Still finds the table although the name is upper case.
    q("table exists, other spelling", none, QStringLiteral("Select count(*) as existe from dbo.sysobjects obj Where obj.name='TBPARAMETROSISTEMA'"), QStringLiteral("1"));
    // The doubled quote reaches the server as the single name O'Brien. No object has that name, so
    // the count is 0.
    q("table exists, quote in the name", none, QStringLiteral("Select count(*) as existe From dbo.sysobjects obj Where obj.name='O''Brien'"), QStringLiteral("0"));

    // Server-date guard
    q("journal missing", none, QStringLiteral("Select count(*) as existe From dbo.sysobjects obj Where obj.name='ztempDataControleSistema'"), QStringLiteral("0"));
    // DDL gives no row count, so runExecute's result is -1. Later rows need this table to exist.
    x("journal created", none,
      QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, computador varchar(70), usuario varchar(70), modulo varchar(70))"),
      QStringLiteral("-1"));
    q("journal exists", none, QStringLiteral("Select count(*) as existe From dbo.sysobjects obj Where obj.name='ztempDataControleSistema'"), QStringLiteral("1"));
    q("journal empty", none, QStringLiteral("select count(*) from ztempDataControleSistema"), QStringLiteral("0"));
    // The identity column fills itself, so this row gets ide 1 and the next one gets ide 2.
    x("journal first row", none,
      QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) values(getdate(), 'computer', 'computer','Pluvet' ) "),
      QStringLiteral("1"));
    x("journal later row", none,
      QStringLiteral("insert into ztempDataControleSistema(data, computador, usuario, modulo) values(getdate(), 'computer', 'computer', 'ZELTRAM'  ) "),
      QStringLiteral("1"));
    // Shows the identity starting at 1 and counting up by one, in the order of the two inserts.
    q("journal rows numbered", none, QStringLiteral("select ide, modulo from ztempDataControleSistema order by ide"), QStringLiteral("1|Pluvet;2|ZELTRAM"));
    // Re-creating a table that already exists gives an error message, not -1.
    x("journal created twice", none,
      QStringLiteral("create table ztempDataControleSistema(ide int identity, data datetime, computador varchar(70), usuario varchar(70), modulo varchar(70))"),
      QStringLiteral("Msg 2714: There is already an object named 'ztempDataControleSistema' in the database."));
    // The setup batch clears the journal and inserts a fixed time. max(data) then returns that
    // time with milliseconds: 2026-12-01 08:30:00.000.
    q("journal last access", QStringLiteral("delete from ztempDataControleSistema; insert into ztempDataControleSistema(data, computador, usuario, modulo) values('2026-12-01T08:30:00', 'computer', 'computer', 'ZELTRAM')"),
      QStringLiteral("select max(data) from ztempDataControleSistema"), QStringLiteral("2026-12-01 08:30:00.000"));

    // Parameter rows
    x("null index made 1", none, QStringLiteral("Update tbComputador set TI = 1 where TI is null"), QStringLiteral("1"));
    // The doubled quote stores d'ávila, which the workstation list later shows for CAIXA01.
    x("user refreshed", none, QStringLiteral("Update tbComputador set usuario = 'd''ávila' where computador = 'CAIXA01'"), QStringLiteral("1"));
    // VELHO has a parameter row but no workstation, so one row is deleted. Its terminal '09' then
    // no longer counts for "next terminal".
    x("orphan parameter rows", none, QStringLiteral("Delete from tbParametrosistema where Computador not in (Select computador from tbcomputador)"), QStringLiteral("1"));
    // The IS NULL conditions keep keys that are already set. CAIXA01's F1 and F2 are still NULL
    // here, so one row changes.
    x("function keys", none,
      QStringLiteral("update tbParametroSistema set F1 = 1,      F2 = 2,      F3 = 3,      F4 = 4,      F5 = 5,      F6 = 14,      F7 = 9,      F8 = 22,      F9 = 32,      F10= 10,      F11= 29,      F12= 11   Where computador='CAIXA01' and F1 is null  and F2 is null "),
      QStringLiteral("1"));
    // Same guard as the previous row, using the point-of-sale key columns. CAIXA01 matches, so one
    // row changes.
    x("point-of-sale keys", none,
      QStringLiteral("update tbParametroSistema set caixaF1 = 1,  caixaF2 = 2,  caixaF3 = 3,  caixaF4 = 4,  caixaF5 = 5,  caixaF6 = 6,  caixaF7 = 7,  caixaF8 = 8,  caixaF9 = 9,  caixaF10= 10,  caixaF11= 11,  caixaF12= 12   Where computador='CAIXA01' and caixaF1 is null  and caixaF2 is null  and caixaF5 is null  and caixaF10 is null "),
      QStringLiteral("1"));
    // Checks a sample of the values the two updates wrote: F1=1, F6=14, F12=11, caixaF12=12.
    q("function keys written", none, QStringLiteral("select F1, F6, F12, caixaF12 from tbParametroSistema where computador='CAIXA01'"), QStringLiteral("1|14|11|12"));
    // The Def table starts with no rows, so PADRAO has no parameter row yet.
    q("parameter row count", none, QStringLiteral("SELECT count(*) FROM tbParametroSistemaDef where computador='PADRAO' and TI=1"), QStringLiteral("0"));
    // Only CAIXA01's terminal '07' is left after the orphan delete. MAX gives '07', and adding 1
    // converts it to a number: 7+1 = 8. Without that delete, VELHO's '09' would make the result
    // 10.
    q("next terminal", none, QStringLiteral("select MAX(terminal)+1 from tbParametroSistema"), QStringLiteral("8"));
    // MAX over an empty table is NULL, and NULL+1 is still NULL.
    q("next terminal of an empty table", none, QStringLiteral("select MAX(terminal)+1 from tbParametroSistemaDef"), QStringLiteral("NULL"));
    // This inserts into the Def table, not tbParametroSistema.
    x("parameter row insert", none,
      QStringLiteral("INSERT INTO tbParametroSistemaDef (clienteCodigo,  ativaAtacado, vendedorPadrao, codigoVendedorPadrao,  ativado, pesqProdResumido, computador, TI, terminal, idEstoqueAcabado ) values (1,0,0, '', 1, 1, 'PADRAO', 1, '00', '01')"),
      QStringLiteral("1"));
    // PADRAO's parameter row is in tbParametroSistemaDef, so this delete on tbParametroSistema
    // affects 0 rows.
    x("defaults row removed", none, QStringLiteral("delete from tbParametroSistema Where computador='PADRAO'"), QStringLiteral("0"));
    // Removing PADRAO keeps it out of the workstation list below.
    x("workstation PADRAO removed", none, QStringLiteral("delete from tbComputador where computador='PADRAO'"), QStringLiteral("1"));

    // Workstation list, ordered by the last group of the address
    q("workstation list", none,
      QStringLiteral("select computador, TI, * from tbComputador\n order by  \n case when substring(IP, len(IP)-1, 1 )='.' then '00'\nelse \n   case when substring(IP, len(IP)-2, 1 )='.' then\n      '0'+substring(IP, len(IP)-1, 1 ) --10\n   else\n      substring(IP, len(IP)-2, 1 )+substring(IP, len(IP)-1, 1 ) -- 100\n   end\n\nend\n\n+ substring(IP, len(IP), 1 )\n\n, computador, TI"),
      QStringLiteral("BALCAO|1|BALCAO|rui|192.168.0.5|1|2026-12-01 10:00:00.000|S4||NULL|NULL;"
                     "CAIXA02|1|CAIXA02|maria|192.168.0.5|1|2026-12-01 10:00:00.000|S2||NULL|NULL;"
                     "CAIXA01|1|CAIXA01|d'ávila|192.168.0.25|1|2026-12-01 10:00:00.000|S1|00-11-22|NULL|NULL;"
                     "NOVO|1|NOVO|jose|192.168.0.31|1|~|000306A9-00100800-0098E3FD-BFEBFBFF|00-1A-2B|Brevot|~;"
                     "GERENCIA|2|GERENCIA|ana|192.168.0.125|2|2026-12-01 10:00:00.000|S3||NULL|NULL"));

    // Messages
    q("numbered message", none, QStringLiteral("select mensagem from zsismensagem where id =5 and ling='PTB'"), QStringLiteral("  Operação concluída  "));
    // No message has id -7, so there is no row. The empty expected string stands for that.
    q("numbered message missing", none, QStringLiteral("select mensagem from zsismensagem where id =-7 and ling='PTB'"), QString());

    // Brevot's lookups
    q("companies", none, QStringLiteral("Select * from Empresas Order by Codemp"),
      QStringLiteral("0101|LOJA CENTRO|PLUVET LTDA|12345678000276;0102|LOJA SHOPPING|PLUVET LTDA|12.345.678/0001-95"));
    // Supplier 4 is left out because its Razsoc is NULL. The expected order puts ÁGUIA before
    // ANDORRA, so the accented Á sorts beside A.
    q("manufacturers", none, QStringLiteral("Select * from Fornecedor\nwhere (not Razsoc is null ) and (not NomFan is null ) \norder by Nomfan"),
      QStringLiteral("2|44555666000172|TRÊS RIOS TÊXTIL LTDA|ÁGUIA;1|11.222.333/0001-81|ANDORRA CALÇADOS S.A.|ANDORRA"));
    // Case is ignored in this order too: 'andorra kids' comes before 'ARAÇÁ'. Brand 005's NULL
    // supplier comes back as the text NULL.
    q("brands", none, QStringLiteral("Select * from Marcas\norder by Descri"),
      QStringLiteral("002|andorra kids|1;003|ARAÇÁ|2;001|PASSO LEVE|1;005|SEM FORNECEDOR|NULL"));

    // The stock export
    const QString exportStatement = QStringLiteral(
        "select CONVERT(VARCHAR(40),GETDATE(),112)+ RIGHT('00' + CONVERT(VARCHAR, DATEPART(HOUR, GETDATE())), 2) + RIGHT('00'\n"
        " + CONVERT(VARCHAR, DATEPART(minute, GETDATE())), 2) as Emissao ,CONVERT(VARCHAR(40),i.DATA,112) as dataEstoque,\n"
        "e.cod_produto as codInterno, i.CODPRD as EAN, (case when i.QTD<=0 then 0 else i.QTD end) as EmEstoque , 0.0 as EmTransito\n"
        "from tbInventarioEstoque i\n"
        "left join estoq e on (i.CODPRD=e.Codprd and i.CODLOJ=e.Codloj)\n"
        "Left Join Linhas L ON (L.Codprd = E.Codprd)\n"
        "Left Join Marcas M on (L.Codmar=M.CodMar)\n"
        "Left Join Fornecedor F on (M.CodForn=F.CodForn)\n"
        "where I.Codloj=%1 and I.DATA between %2 and %3\n"
        "and L.Codmar like %4 and F.Cgc like %5\n"
        "order by i.DATA, e.cod_produto");
    // With DATEFORMAT dmy, the range is 1–16 December for store 02, filtered to supplier 1's Cgc.
    // The count of 7890001 on the 15th passes. The 10:00 count on the 16th falls outside the
    // range. 7890002 is excluded because its supplier has a different Cgc. 7890005's brand has no
    // supplier, so F.Cgc is NULL and fails the LIKE.
    q("export, every brand", QStringLiteral("SET DATEFORMAT dmy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'01/12/2026'"), QStringLiteral("'16/12/2026'"), QStringLiteral("'%%'"), QStringLiteral("'11.222.333/0001-81'")),
      QStringLiteral("~now|20261215|A1|7890001|12|0"));
    // BETWEEN stops at midnight of its last day: the count of 16/12 at 10:00 stays out.
    q("export, last day up to midnight", QStringLiteral("SET DATEFORMAT dmy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'01/12/2026'"), QStringLiteral("'17/12/2026'"), QStringLiteral("'%%'"), QStringLiteral("'11.222.333/0001-81'")),
      QStringLiteral("~now|20261215|A1|7890001|12|0;~now|20261216|A1|7890001|5|0"));
    // Supplier 2's product 7890002 has two counts. The -3 is turned into 0 by the CASE; the
    // fractional 0.125 stays as it is. A range ending on the 15th includes the count dated
    // 20261215 at midnight.
    q("export, quantities at zero", QStringLiteral("SET DATEFORMAT dmy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'01/12/2026'"), QStringLiteral("'15/12/2026'"), QStringLiteral("'%%'"), QStringLiteral("'44555666000172'")),
      QStringLiteral("~now|20261201|B2|7890002|0.125|0;~now|20261215|B2|7890002|0|0"));
    // Brand 002 has no product line, so the export comes back empty.
    q("export, one brand", QStringLiteral("SET DATEFORMAT dmy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'01/12/2026'"), QStringLiteral("'31/12/2026'"), QStringLiteral("'002'"), QStringLiteral("'11.222.333/0001-81'")),
      QString());
    // Under mdy, '12/01/2026' is read as 1 December, so this returns the same row as the day-first
    // form above.
    q("export, month-first dates", QStringLiteral("SET DATEFORMAT mdy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'12/01/2026'"), QStringLiteral("'12/15/2026'"), QStringLiteral("'%%'"), QStringLiteral("'11.222.333/0001-81'")),
      QStringLiteral("~now|20261215|A1|7890001|12|0"));
    // Under mdy, '16/12/2026' asks for month 16, so the conversion fails with Msg 242. That
    // DATEFORMAT stays set on the session for the rows that follow.
    q("export, day-first date read month-first", QStringLiteral("SET DATEFORMAT mdy"),
      exportStatement.arg(QStringLiteral("'02'"), QStringLiteral("'01/12/2026'"), QStringLiteral("'16/12/2026'"), QStringLiteral("'%%'"), QStringLiteral("'11.222.333/0001-81'")),
      QStringLiteral("Msg 242: The conversion of a varchar data type to a datetime data type resulted in an out-of-range value."));

    // Marlott's product search
    const QString search = QStringLiteral(
        "select distinct l.codlin,p.codprd, l.nomlin+' '+m.reffab+' '+m.descor+' '+p.codtam+' - '+r.descri as produto\n"
        ",l.nomlin,l.und,m.reffab,m.descor,p.codtam as tam,r.descri as marca,f.Nomfan as Fabricante,e.PrecoVenda,e.PrecoVenda2\n"
        ",g.desgrp,l.obslinha\n"
        "from linhas l\n"
        "left outer join modelo m on (l.codlin=m.codlin)\n"
        "left outer join prodto p on (m.codmod=p.codmod)\n"
        "left outer join marcas r on (l.codmar=r.codmar)\n"
        "left outer join fornecedor f on (r.Codforn=f.Codforn)\n"
        "left outer join Estoq e on (p.Codprd=e.Codprd)\n"
        "left outer join grupos g on(l.codgrp=g.codgrp)\n"
        "where Codloj='01'\n"
        "and r.descri like :marca\n"
        "and l.nomlin like :linha  and l.nomlin not like '*%'\n"
        "and m.reffab like :reffab and m.reffab not like '*%'\n"
        "and m.descor like :cor\n"
        "and p.codtam like :tam    and p.codtam not like '*%'\n"
        "order by produto");
    // The :name placeholders take their values from the parameter set in statements, which
    // defaults every filter to '%%'. Codloj='01' in the WHERE keeps only store 01. Line L3 is
    // excluded by its leading '*'. Line L5 has no model, so its NULL reffab fails the LIKE.
    QTest::newRow("product search, no filter") << QString() << search << true
        << QStringLiteral("L2|7890002|SANDALIA AR-20 AZUL 38 - ARAÇÁ|SANDALIA|PAR|AR-20|AZUL|38|ARAÇÁ|ÁGUIA|59.5|NULL|CALÇADOS|NULL;"
                          "L1|7890001|TENIS PL-1001 PRETO 40 - PASSO LEVE|TENIS|PAR|PL-1001|PRETO|40|PASSO LEVE|ANDORRA|199.9|179.9|CALÇADOS|obs");
    // This setup is a name=value override for the :marca parameter, not a batch to run. 'pass%'
    // matches PASSO LEVE regardless of case.
    QTest::newRow("product search, brand prefix") << QStringLiteral("marca=pass%") << search << true
        << QStringLiteral("L1|7890001|TENIS PL-1001 PRETO 40 - PASSO LEVE|TENIS|PAR|PL-1001|PRETO|40|PASSO LEVE|ANDORRA|199.9|179.9|CALÇADOS|obs");
    // 'ARACA' does not match 'ARAÇÁ', so accents are compared even though case is ignored.
    QTest::newRow("product search, accent counts") << QStringLiteral("marca=ARACA") << search << true << QString();
    // A filter with no wildcard has to match the whole value, ignoring case: 'azul' matches AZUL.
    QTest::newRow("product search, exact colour") << QStringLiteral("cor=azul") << search << true
        << QStringLiteral("L2|7890002|SANDALIA AR-20 AZUL 38 - ARAÇÁ|SANDALIA|PAR|AR-20|AZUL|38|ARAÇÁ|ÁGUIA|59.5|NULL|CALÇADOS|NULL");

    // Dorvik's customer lookup and label table
    const QString lookup = QStringLiteral(
        "select\n"
        "nomcli,end1,numero,cgc,ref1,(case when Tipcli=1 then Cgc else Cpf end) as documento,obscliente,baidados,cep1,fon1,p.pais as pais,SiglaUF,NomeMunic\n"
        "from clientes c left join tbpais p on (c.idpais = p.idpais)\n"
        "left join tbMunicipio m on (c.idCidade = m.munic and c.idEstado = m.uf)\n"
        "where convert(money,codcli) =\n"
        "%1");
    // The code is compared after conversion to money, not as text. That is why '000123' below also
    // finds customer 123.
    q("customer by code", none, lookup.arg(QStringLiteral("'123'")),
      QStringLiteral("MARIA D'ÁVILA|RUA DAS FLORES|10|NULL|APTO 2|111.111.111-11|ligar antes|CENTRO|58000-000|83 3333-4444|BRASIL|PB|JOÃO PESSOA"));
    q("customer by code with zeros", none, lookup.arg(QStringLiteral("'000123'")),
      QStringLiteral("MARIA D'ÁVILA|RUA DAS FLORES|10|NULL|APTO 2|111.111.111-11|ligar antes|CENTRO|58000-000|83 3333-4444|BRASIL|PB|JOÃO PESSOA"));
    // For Tipcli 1, documento takes Cgc instead of Cpf. City 9999 in state 99 matches no
    // municipality, so SiglaUF and NomeMunic are NULL.
    q("company customer", none, lookup.arg(QStringLiteral("'77'")),
      QStringLiteral("CALÇADOS SUL LTDA|AV. BRASIL|500|11.111.111/0001-11|NULL|11.111.111/0001-11|NULL|SUL|01000-000|NULL|BRASIL|NULL|NULL"));
    q("customer missing", none, lookup.arg(QStringLiteral("'5'")), QString());
    // '12A' cannot be converted to money, so the statement fails with Msg 235 instead of returning
    // no rows.
    q("customer code not a number", none, lookup.arg(QStringLiteral("'12A'")),
      QStringLiteral("Msg 235: Cannot convert a char value to money. The char value has incorrect syntax."));
    const QString createLabels = QStringLiteral(
        "create table #relatorioClienteEtiqueta(\n"
        "nomcli varchar(70),end1 varchar(70),numero varchar(70),ref1 varchar(70),\n"
        "documento varchar(70),obscliente varchar(70),baidados varchar(70),cep1 varchar(15),fon1 varchar(20),\n"
        "pais varchar(30),SiglaUF varchar(5),NomeMunic varchar(70), Qtd varchar(5), especie varchar(50));");
    const QString insertLabel = QStringLiteral(
        "insert into #relatorioClienteEtiqueta(\n"
        "nomcli ,end1 ,numero ,ref1,documento,obscliente,baidados,cep1,fon1,pais,SiglaUF,NomeMunic,Qtd,especie \n"
        ") values (\n"
        "'MARIA D''ÁVILA','RUA DAS FLORES','10',\n"
        "'APTO 2','111.111.111-11','ligar antes',\n"
        "'CENTRO','58000-000','83 3333-4444',\n"
        "'BRASIL','PB','JOÃO PESSOA',\n"
        "%1,'CAIXA')");
    // A '#' table belongs to the session. It lasts across the rows that follow, which share
    // m_session, until it is dropped.
    x("label table created", none, createLabels, QStringLiteral("-1"));
    x("label 1/3", none, insertLabel.arg(QStringLiteral("'1/3'")), QStringLiteral("1"));
    x("label 2/3", none, insertLabel.arg(QStringLiteral("'2/3'")), QStringLiteral("1"));
    // Qtd is varchar(5). '10/100' has 6 characters, so the insert fails with Msg 8152 and no row
    // is added.
    x("label 10/100 too long", none, insertLabel.arg(QStringLiteral("'10/100'")), QStringLiteral("Msg 8152: String or binary data would be truncated."));
    // Only the two inserts that succeeded are present; the failed 10/100 insert left nothing.
    q("labels", none, QStringLiteral("select * from #relatorioClienteEtiqueta"),
      QStringLiteral("MARIA D'ÁVILA|RUA DAS FLORES|10|APTO 2|111.111.111-11|ligar antes|CENTRO|58000-000|83 3333-4444|BRASIL|PB|JOÃO PESSOA|1/3|CAIXA;"
                     "MARIA D'ÁVILA|RUA DAS FLORES|10|APTO 2|111.111.111-11|ligar antes|CENTRO|58000-000|83 3333-4444|BRASIL|PB|JOÃO PESSOA|2/3|CAIXA"));
    x("label table created twice", none, createLabels, QStringLiteral("Msg 2714: There is already an object named '#relatorioClienteEtiqueta' in the database."));
    x("label table dropped", none, QStringLiteral("drop table #relatorioClienteEtiqueta"), QStringLiteral("-1"));
    // After the drop, the name no longer resolves: Msg 208.
    q("label table gone", none, QStringLiteral("select * from #relatorioClienteEtiqueta"), QStringLiteral("Msg 208: Invalid object name '#relatorioClienteEtiqueta'."));

    // Quindar's set-up
    q("database present", none, QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = 'Pluvet'"), QStringLiteral("Pluvet"));
    q("database missing", none, QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = 'Loja2'"), QString());
    // "~files" is a marker for statements. The physical paths depend on the server folder, so
    // statements checks only selected cells of this result.
    q("backup file list", none, QStringLiteral("RESTORE FILELISTONLY FROM disk='$BACKUP'"), QStringLiteral("~files"));
    // The backup holds the Pluvet database. The MOVE clauses place the Loja2 files under $DB, the
    // folder created in initTestCase.
    x("restore", none,
      QStringLiteral("RESTORE DATABASE [Loja2] FROM DISK = '$BACKUP' WITH RECOVERY, MOVE 'Pluvet_Data' TO '$DB/Loja2.mdf', MOVE 'Pluvet_Log' TO '$DB/Loja2_log.ldf'"),
      QStringLiteral("-1"));
    q("database restored", none, QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = 'Loja2'"), QStringLiteral("Loja2"));
    // Reading through the three-part name shows the restored copy has the four brands from the
    // fixture.
    q("restored rows", none, QStringLiteral("select count(*) from Loja2.dbo.Marcas"), QStringLiteral("4"));
    // Loja2 already exists and the backup is of another database, so the restore stops with Msg
    // 3154 and its two-line message.
    x("restore over an existing database", none,
      QStringLiteral("RESTORE DATABASE [Loja2] FROM DISK = '$BACKUP' WITH RECOVERY, MOVE 'Pluvet_Data' TO '$DB/Loja3.mdf', MOVE 'Pluvet_Log' TO '$DB/Loja3_log.ldf'"),
      QStringLiteral("Msg 3154: The backup set holds a backup of a database other than the existing 'Loja2' database.\nRESTORE DATABASE is terminating abnormally."));
    q("login missing", none, QStringLiteral("SELECT loginname FROM master.dbo.syslogins WHERE loginname='vidora'"), QString());
    // The password comes from $PASSWORD. The duplicate create at the end of the list uses the same
    // value.
    x("login created", none, QStringLiteral("CREATE LOGIN vidora WITH PASSWORD= '$PASSWORD'"), QStringLiteral("-1"));
    q("login present", none, QStringLiteral("SELECT loginname FROM master.dbo.syslogins WHERE loginname='vidora'"), QStringLiteral("vidora"));
    // Switches the session to Loja2, so the CREATE USER rows that follow work in that database.
    x("use", none, QStringLiteral("USE [Loja2]"), QStringLiteral("-1"));
    x("user created", none, QStringLiteral(" CREATE USER vidora FOR LOGIN vidora"), QStringLiteral("-1"));
    x("user created twice", none, QStringLiteral(" CREATE USER vidora FOR LOGIN vidora"),
      QStringLiteral("Msg 15023: User, group, or role 'vidora' already exists in the current database."));
    x("db_owner", none, QStringLiteral(" exec sp_addrolemember db_owner, vidora"), QStringLiteral("-1"));
    // Adds one execute row for each of the eight server roles listed. The row name and the role
    // name in the statement are built from the same string.
    for (const char *role : {"sysadmin", "securityadmin", "serveradmin", "setupadmin", "processadmin", "diskadmin", "dbcreator", "bulkadmin"})
        QTest::newRow(qPrintable(QStringLiteral("server role %1").arg(QLatin1String(role)))) << QString()
            << QStringLiteral(" EXEC sys.sp_addsrvrolemember @loginame = N'vidora', @rolename = N'%1'").arg(QLatin1String(role)) << false << QStringLiteral("-1");
    // Checks three of the eight roles the loop granted; each shows as 1.
    q("roles recorded", none, QStringLiteral("SELECT sysadmin, dbcreator, bulkadmin FROM master.dbo.syslogins WHERE loginname='vidora'"), QStringLiteral("1|1|1"));
    x("login created twice", none, QStringLiteral("CREATE LOGIN vidora WITH PASSWORD= '$PASSWORD'"),
      QStringLiteral("Msg 15025: The server principal 'vidora' already exists."));
}

void TestEmbeddedStatements::statements()
{
    QFETCH(QString, setup);
    QFETCH(QString, statement);
    QFETCH(bool, isQuery);
    QFETCH(QString, expected);

    const QString db = m_server->dir.path() + QStringLiteral("/DB");
    // Fills in the placeholders before the statement is sent. Statements without placeholders are
    // left as they are.
    statement.replace(QLatin1String("$BACKUP"), m_backup).replace(QLatin1String("$DB"), db).replace(QLatin1String("$PASSWORD"), m_password);
    // Each search filter defaults to '%%', which LIKE treats as "anything". Statements without
    // these parameters get them too.
    sql::Params params{{QStringLiteral("marca"), QStringLiteral("%%")}, {QStringLiteral("linha"), QStringLiteral("%%")},
                       {QStringLiteral("reffab"), QStringLiteral("%%")}, {QStringLiteral("cor"), QStringLiteral("%%")},
                       {QStringLiteral("tam"), QStringLiteral("%%")}};
    // A setup with '=' and no space, such as "marca=pass%", replaces one parameter value. Any
    // other non-empty setup, such as "SET DATEFORMAT dmy", is run as a batch, and its result is
    // discarded.
    if (setup.contains(QLatin1Char('=')) && !setup.contains(QLatin1Char(' '))) {
        const QStringList kv = setup.split(QLatin1Char('='));
        params[kv.at(0)] = kv.at(1);
    } else if (!setup.isEmpty()) {
        m_session->execute(setup, {});
    }
    // The returned text is compared in the same form as the expected column: rows joined by ';'
    // and cells by '|'.
    QString actual = isQuery ? runQuery(*m_session, statement, params) : runExecute(*m_session, statement, params);

    // Checks three things: the first file is Pluvet_Data, at folder()/Pluvet.sqlite, with type D;
    // the second is Pluvet_Log with type L. The other cells are not checked.
    if (expected == QLatin1String("~files")) {
        QCOMPARE(actual.section(QLatin1Char(';'), 0, 0).section(QLatin1Char('|'), 0, 2), QStringLiteral("Pluvet_Data|%1|D").arg(m_server->folder() + QStringLiteral("/Pluvet.sqlite")));
        QCOMPARE(actual.section(QLatin1Char(';'), 1, 1).section(QLatin1Char('|'), 0, 0), QStringLiteral("Pluvet_Log"));
        QCOMPARE(actual.section(QLatin1Char(';'), 1, 1).section(QLatin1Char('|'), 2, 2), QStringLiteral("L"));
        return;
    }
    // "~now" stands for the emission stamp (server date, hour and minute), "~" for any value.
    const QStringList expectedRows = expected.split(QLatin1Char(';'));
    // An empty result and an empty expected string each split into one empty row, so "no rows"
    // matches. A single empty value would match in the same way.
    const QStringList actualRows = actual.split(QLatin1Char(';'));
    // The row count is checked before the loop, so the indexed reads below stay in range.
    QCOMPARE(actualRows.size(), expectedRows.size());
    for (int r = 0; r < expectedRows.size(); ++r) {
        const QStringList e = expectedRows.at(r).split(QLatin1Char('|'));
        QStringList a = actualRows.at(r).split(QLatin1Char('|'));
        // Checking the column count first keeps a.at(c) in range for every cell.
        QCOMPARE(a.size(), e.size());
        for (int c = 0; c < e.size(); ++c) {
            if (e.at(c) == QLatin1String("~"))
                continue;
            if (e.at(c) == QLatin1String("~now")) {
                // The emission stamp is a date followed by two-digit hour and minute, for example
                // 202612151030. It is parsed in that form.
                const QDateTime stamp = QDateTime::fromString(a.at(c), QStringLiteral("yyyyMMddHHmm"));
                // Accepts a stamp within 120 seconds of the local time now, either way. This
                // covers the minute the row was produced plus the time spent running. The raw text
                // is shown if the check fails.
                QVERIFY2(stamp.isValid() && std::abs(stamp.secsTo(QDateTime::currentDateTime())) < 120, qPrintable(a.at(c)));
                continue;
            }
            QCOMPARE(a.at(c), e.at(c));
        }
    }
}

// Runs the test without creating a GUI application object.
QTEST_GUILESS_MAIN(TestEmbeddedStatements)
#include "tst_embedded_statements.moc"
