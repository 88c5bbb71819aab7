// pluvet-benchdata: writes the benchmark data as an SQL script on standard output.
//   pluvet-benchdata [--sqlite] [--variants N] [--inventory N]
// Without --sqlite the script holds T-SQL INSERT statements for the product database's schema;
// with it, a plain SQLite script (tables included) inside one transaction.
#include "db/benchdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

int main(int argc, char **argv)
{
    db::Dialect dialect = db::Dialect::TSql;
    db::BenchDataSize size;
    for (int i = 1; i < argc; ++i) {
        if (!std::strcmp(argv[i], "--sqlite")) {
            dialect = db::Dialect::Sqlite;
        } else if (!std::strcmp(argv[i], "--variants") && i + 1 < argc) {
            size.variants = std::atoi(argv[++i]);
        } else if (!std::strcmp(argv[i], "--inventory") && i + 1 < argc) {
            size.inventory = std::atoi(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--sqlite] [--variants N] [--inventory N]\n", argv[0]);
            return 2;
        }
    }
    try {
        if (dialect == db::Dialect::Sqlite)
            std::fputs("BEGIN;\n", stdout);
        db::writeBenchData(dialect, size, [](const std::string &statement) {
            std::fwrite(statement.data(), 1, statement.size(), stdout);
            std::fputs(";\n", stdout);
        });
        if (dialect == db::Dialect::Sqlite)
            std::fputs("COMMIT;\n", stdout);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return std::fflush(stdout) == 0 ? 0 : 1;
}
