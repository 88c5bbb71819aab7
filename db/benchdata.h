#pragma once
// Large, deterministic product data for benchmarks: suppliers, brands, groups, two stores,
// product variants (each with its line row, model, stock rows) and inventory counts.
// The same rows come out as T-SQL statements (for the product database's own schema) or as a
// plain SQLite script (its own tables, native types), so both engines hold identical data.
#include <functional>
#include <string>

namespace db {

enum class Dialect {
    TSql,   // INSERT statements for db/schema.sql; dates as 'yyyymmdd'
    Sqlite  // CREATE TABLE statements with native SQLite types, then the rows; dates as 'yyyy-mm-dd 00:00:00'
};

struct BenchDataSize {
    int variants = 200000;    // product variants (codprd), one Linhas row each
    int inventory = 1000000;  // tbInventarioEstoque rows, spread over 10 dates and stores 01 and 02
};

// Calls sink once per statement (without the closing ";"), in a fixed order.
// Throws std::invalid_argument when the inventory does not fit the variants.
void writeBenchData(Dialect dialect, const BenchDataSize &size,
                    const std::function<void(const std::string &)> &sink);

// The same rows with up to rowsPerStatement consecutive rows of one table in one
// INSERT ... VALUES (...), (...) statement (SQL Server takes up to 1000).
void writeBenchDataBatched(Dialect dialect, const BenchDataSize &size, int rowsPerStatement,
                           const std::function<void(const std::string &)> &sink);

// Sample export parameters that select a real part of the bench data.
struct BenchExportFilter {
    std::string loja = "01";
    std::string supplierCgc;   // a supplier's tax number as stored
    int firstMonth = 9;        // counts of 2026-09-01 ...
    int lastMonth = 11;        // ... to 2026-11-01
};
BenchExportFilter benchExportFilter();

// The tax number stored for supplier n (1-based).
std::string benchSupplierCgc(int n);

} // namespace db
