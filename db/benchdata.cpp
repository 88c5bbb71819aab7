#include "db/benchdata.h"

#include <cstdio>
#include <stdexcept>

namespace db {

namespace {

constexpr int kSuppliers = 50;
constexpr int kBrands = 200;
constexpr int kGroups = 10;
constexpr int kDates = 10;          // the 1st of March to December 2026
constexpr int kFirstMonth = 3;
constexpr int kVariantsPerModel = 5;
constexpr int kVariantsPerLine = 20;
const char *const kStores[] = {"01", "02"};
const char *const kColours[] = {"PRETO", "BRANCO", "AZUL", "VERMELHO", "VERDE", "CINZA", "ROSA", "MARROM"};
const char *const kSizes[] = {"P", "M", "G", "GG", "XG"};

std::string format(const char *fmt, auto... args)
{
    char buffer[512];
    const int n = std::snprintf(buffer, sizeof buffer, fmt, args...);
    return std::string(buffer, std::size_t(n));
}

std::string dateLiteral(Dialect dialect, int month)
{
    return dialect == Dialect::TSql ? format("'2026%02d01'", month)
                                    : format("'2026-%02d-01 00:00:00'", month);
}

std::string productCode(int p) { return format("2%012d", p); }

// Quantities from -5 to 35, with a fraction on every seventh.
std::string quantity(int p, int d)
{
    const int base = (p * 31 + d * 7) % 41 - 5;
    return (p + d) % 7 == 0 ? format("%d.5", base < 0 ? 0 : base) : format("%d", base);
}

void writeSqliteSchema(const std::function<void(const std::string &)> &sink)
{
    sink("CREATE TABLE Empresas (CODEMP TEXT PRIMARY KEY, NOMFAN TEXT, RAZSOC TEXT, codcgc TEXT)");
    sink("CREATE TABLE Fornecedor (CodForn INTEGER PRIMARY KEY, Cgc TEXT, Razsoc TEXT, NomFan TEXT)");
    sink("CREATE TABLE Marcas (CodMar TEXT PRIMARY KEY, Descri TEXT, CodForn INTEGER)");
    sink("CREATE TABLE grupos (codgrp TEXT PRIMARY KEY, desgrp TEXT)");
    sink("CREATE TABLE Linhas (Codprd TEXT PRIMARY KEY, codlin TEXT NOT NULL, nomlin TEXT, und TEXT, "
         "Codmar TEXT, codgrp TEXT, obslinha TEXT)");
    sink("CREATE TABLE modelo (codmod INTEGER PRIMARY KEY, codlin TEXT NOT NULL, reffab TEXT, descor TEXT)");
    sink("CREATE TABLE prodto (codprd TEXT PRIMARY KEY, codmod INTEGER NOT NULL, codtam TEXT)");
    sink("CREATE TABLE estoq (Codprd TEXT NOT NULL, Codloj TEXT NOT NULL, cod_produto TEXT, "
         "PrecoVenda REAL, PrecoVenda2 REAL, PRIMARY KEY (Codprd, Codloj))");
    sink("CREATE TABLE tbInventarioEstoque (CODLOJ TEXT NOT NULL, DATA TEXT NOT NULL, CODPRD TEXT NOT NULL, "
         "QTD REAL, PRIMARY KEY (CODLOJ, DATA, CODPRD))");
}

} // namespace

std::string benchSupplierCgc(int n)
{
    // Odd suppliers masked, even ones digits only, as stores type them both ways.
    const int a = 10 + n % 90, b = (n * 37) % 1000, c = (n * 101) % 1000, d = n % 100;
    return n % 2 ? format("%02d.%03d.%03d/0001-%02d", a, b, c, d) : format("%02d%03d%03d0001%02d", a, b, c, d);
}

BenchExportFilter benchExportFilter()
{
    BenchExportFilter f;
    f.supplierCgc = benchSupplierCgc(7);
    return f;
}

void writeBenchData(Dialect dialect, const BenchDataSize &size,
                    const std::function<void(const std::string &)> &sink)
{
    const int perDateAndStore = size.inventory / (kDates * 2);
    if (size.variants <= 0 || size.variants % 4 != 0 || perDateAndStore * 4 > size.variants)
        throw std::invalid_argument("the inventory needs at least four product variants per count and date, "
                                    "and the variants a multiple of four");
    if (dialect == Dialect::Sqlite)
        writeSqliteSchema(sink);

    sink("INSERT INTO Empresas (CODEMP, NOMFAN, RAZSOC, codcgc) VALUES ('0101', 'LOJA UM', 'BENCH COMERCIO LTDA', '12.345.678/0001-95')");
    sink("INSERT INTO Empresas (CODEMP, NOMFAN, RAZSOC, codcgc) VALUES ('0102', 'LOJA DOIS', 'BENCH COMERCIO LTDA', '12345678000276')");
    for (int n = 1; n <= kSuppliers; ++n)
        sink(format("INSERT INTO Fornecedor (CodForn, Cgc, Razsoc, NomFan) VALUES (%d, '%s', 'FORNECEDOR %d LTDA', 'FORN %d')",
                    n, benchSupplierCgc(n).c_str(), n, n));
    for (int n = 1; n <= kBrands; ++n)
        sink(format("INSERT INTO Marcas (CodMar, Descri, CodForn) VALUES ('M%05d', 'MARCA %d', %d)", n, n,
                    (n - 1) % kSuppliers + 1));
    for (int n = 1; n <= kGroups; ++n)
        sink(format("INSERT INTO grupos (codgrp, desgrp) VALUES ('G%02d', 'GRUPO %d')", n, n));

    for (int m = 0; m * kVariantsPerModel < size.variants; ++m) {
        const int line = m * kVariantsPerModel / kVariantsPerLine;
        sink(format("INSERT INTO modelo (codmod, codlin, reffab, descor) VALUES (%d, 'B%05d', 'REF%06d', '%s')",
                    m + 1, line, m, kColours[m % 8]));
    }
    for (int p = 0; p < size.variants; ++p) {
        const int model = p / kVariantsPerModel, line = p / kVariantsPerLine;
        const std::string code = productCode(p);
        sink(format("INSERT INTO prodto (codprd, codmod, codtam) VALUES ('%s', %d, '%s')", code.c_str(), model + 1,
                    kSizes[p % kVariantsPerModel]));
        sink(format("INSERT INTO Linhas (Codprd, codlin, nomlin, und, Codmar, codgrp, obslinha) VALUES "
                    "('%s', 'B%05d', 'LINHA %d', 'UN', 'M%05d', 'G%02d', NULL)",
                    code.c_str(), line, line, line % kBrands + 1, line % kGroups + 1));
        for (const char *store : kStores)
            sink(format("INSERT INTO estoq (Codprd, Codloj, cod_produto, PrecoVenda, PrecoVenda2) VALUES "
                        "('%s', '%s', '%07d', %d.90, %d.50)",
                        code.c_str(), store, p, 10 + p % 490, 9 + p % 490));
    }

    for (int d = 0; d < kDates; ++d) {
        const std::string date = dateLiteral(dialect, kFirstMonth + d);
        for (const char *store : kStores)
            for (int k = 0; k < perDateAndStore; ++k) {
                const int p = (k * 4 + d) % size.variants;
                sink(format("INSERT INTO tbInventarioEstoque (CODLOJ, DATA, CODPRD, QTD) VALUES ('%s', %s, '%s', %s)",
                            store, date.c_str(), productCode(p).c_str(), quantity(p, d).c_str()));
            }
    }
}

void writeBenchDataBatched(Dialect dialect, const BenchDataSize &size, int rowsPerStatement,
                           const std::function<void(const std::string &)> &sink)
{
    static const std::string values = " VALUES ";
    std::string prefix, batch;
    int rows = 0;
    const auto flush = [&] {
        if (rows > 0)
            sink(batch);
        batch.clear();
        rows = 0;
    };
    writeBenchData(dialect, size, [&](const std::string &statement) {
        const std::size_t at = statement.find(values);
        if (statement.rfind("INSERT INTO ", 0) != 0 || at == std::string::npos) {
            flush();
            sink(statement);
            return;
        }
        const std::string head = statement.substr(0, at + values.size());
        if (rows > 0 && (head != prefix || rows >= rowsPerStatement))
            flush();
        if (rows == 0) {
            prefix = head;
            batch = statement;
        } else {
            batch += ", ";
            batch.append(statement, at + values.size(), std::string::npos);
        }
        ++rows;
    });
    flush();
}

} // namespace db
