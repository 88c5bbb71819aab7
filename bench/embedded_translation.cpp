// Prints how long the embedded engine takes to turn T-SQL into SQLite SQL (fresh and from the
// cache) and how many workstation registration statements it runs per second.
#include "bench/benchexport.h"
#include "sql/embedded/parser.h"
#include "sql/embedded/server.h"
#include "sql/embedded/session.h"
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>

using namespace sql::embedded;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/server");
    Server::create(folder);
    sql::ConnectionSettings settings;
    settings.integratedSecurity = true;
    settings.initialCatalog = QStringLiteral("master");
    EmbeddedSession session(folder, settings);
    session.execute(QStringLiteral("CREATE DATABASE Pluvet"), {});
    session.execute(QStringLiteral("USE Pluvet"), {});
    QFile schema(QStringLiteral(PLUVET_SCHEMA_SQL));
    if (!schema.open(QIODevice::ReadOnly))
        return 1;
    session.execute(QString::fromUtf8(schema.readAll()), {});

    const QString text = stock_export::exportStatement(bench::exportRequest(db::benchExportFilter()));
    const int rounds = 2000;
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < rounds; ++i) {
        const auto batch = parseBatch(text);
        translate(*batch.front(), session);
    }
    const double fresh = double(timer.nsecsElapsed()) / rounds / 1000.0;
    session.translation(text);
    timer.restart();
    for (int i = 0; i < rounds * 10; ++i)
        session.translation(text);
    const double cached = double(timer.nsecsElapsed()) / (rounds * 10) / 1000.0;
    std::printf("export statement, parse and translate: %.1f us\n", fresh);
    std::printf("export statement, from the cache:      %.1f us\n", cached);

    // The registration of one workstation start: count, then insert or update.
    const int starts = 2000;
    timer.restart();
    for (int i = 0; i < starts; ++i) {
        const QString name = QStringLiteral("'PC%1'").arg(i % 50);
        const sql::RecordSet n = session.query(QStringLiteral("select count(*) from tbComputador where computador=%1 and TI=1").arg(name), {});
        if (n.value(0, 0).toLongLong() > 0)
            session.execute(QStringLiteral("Update tbComputador set ip = '192.168.0.10',serialMB = '000306A9-00100800-0098E3FD-BFEBFBFF',macAddress = '00-1A-2B',Sistema = 'Brevot',dtAlterar = getdate() where computador = %1").arg(name), {});
        else
            session.execute(QStringLiteral("insert into tbComputador(computador, usuario, IP, TI, dtInserir, serialMB, macAddress) values(%1, 'user', '192.168.0.10', 1, getdate(),'000306A9-00100800-0098E3FD-BFEBFBFF','00-1A-2B')").arg(name), {});
    }
    const double seconds = double(timer.nsecsElapsed()) / 1e9;
    std::printf("workstation registration: %.0f statements per second (%d starts, 2 statements each)\n", 2 * starts / seconds, starts);
    return 0;
}
