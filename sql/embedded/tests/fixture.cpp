#include "fixture.h"
#include "sql/sqlerror.h"
#include <QFile>
#include <QRandomGenerator>

namespace fixture {

QString schemaText()
{
    QFile f(QStringLiteral(PLUVET_SCHEMA_SQL));
    if (!f.open(QIODevice::ReadOnly))
        qFatal("cannot read the schema");
    return QString::fromUtf8(f.readAll());
}

TestServer::TestServer()
{
    sql::embedded::Server::create(folder());
    auto session = owner(QStringLiteral("master"));
    session->execute(QStringLiteral("CREATE DATABASE Pluvet"), {});
    session->execute(QStringLiteral("USE Pluvet"), {});
    session->execute(schemaText(), {});
}

std::unique_ptr<sql::Session> TestServer::owner(const QString &database) const
{
    return ownerSession(folder(), database);
}

std::unique_ptr<sql::Session> TestServer::login(const QString &user, const QString &password, const QString &database) const
{
    return loginSession(folder(), user, password, database);
}

std::unique_ptr<sql::Session> ownerSession(const QString &server, const QString &database)
{
    sql::ConnectionSettings settings;
    settings.dataSource = QStringLiteral("(embedded)");
    settings.integratedSecurity = true;
    settings.initialCatalog = database;
    return sql::embedded::open(server, settings);
}

std::unique_ptr<sql::Session> loginSession(const QString &server, const QString &user, const QString &password, const QString &database)
{
    sql::ConnectionSettings settings;
    settings.dataSource = QStringLiteral("(embedded)");
    settings.userId = user;
    settings.password = password;
    settings.initialCatalog = database;
    return sql::embedded::open(server, settings);
}

static QString valueText(const QVariant &v)
{
    if (!v.isValid() || v.isNull())
        return QStringLiteral("NULL");
    switch (v.typeId()) {
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    default:
        return v.toString();
    }
}

QString rowsText(const sql::RecordSet &rows)
{
    QStringList out;
    for (int r = 0; r < rows.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < rows.fieldCount(); ++c)
            cells << valueText(rows.value(r, c));
        out << cells.join(QLatin1Char('|'));
    }
    return out.join(QLatin1Char(';'));
}

QString runQuery(sql::Session &session, const QString &statement, const sql::Params &params)
{
    try {
        return rowsText(session.query(statement, params));
    } catch (const sql::SqlError &e) {
        return QStringLiteral("Msg %1: %2").arg(e.number()).arg(e.message());
    }
}

QString runExecute(sql::Session &session, const QString &statement, const sql::Params &params)
{
    try {
        return QString::number(session.execute(statement, params));
    } catch (const sql::SqlError &e) {
        return QStringLiteral("Msg %1: %2").arg(e.number()).arg(e.message());
    }
}

QString newPassword()
{
    return QStringLiteral("Pw-%1-%2").arg(QRandomGenerator::system()->generate64(), 0, 36).arg(QRandomGenerator::system()->generate(), 0, 36);
}

} // namespace fixture
