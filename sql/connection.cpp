#include "connection.h"
#include "session.h"
#include "sqlerror.h"
#include "platform/installation.h"
#include "platform/odbcsources.h"

namespace sql {

namespace {

SqlError closedError()
{
    return SqlError(QStringLiteral("Operation is not allowed when the object is closed."));
}

} // namespace

Connection::Connection() = default;

Connection::Connection(const QString &connectionString) : m_connectionString(connectionString) {}

Connection::~Connection() = default;

void Connection::setConnectionString(const QString &text)
{
    close();
    m_connectionString = text;
}

QString Connection::connectionString() const
{
    return m_connectionString;
}

void Connection::setConnectTimeout(int seconds)
{
    m_connectTimeout = seconds;
}

void Connection::setCommandTimeout(int seconds)
{
    m_commandTimeout = seconds;
    if (m_session)
        m_session->setCommandTimeout(seconds);
}

void Connection::open()
{
    close();
    const ConnectionSettings settings = parseConnectionString(m_connectionString);
    const int connectLimit = m_connectTimeout >= 0 ? m_connectTimeout : settings.connectTimeoutSeconds;
    std::unique_ptr<Session> session;
    if (!settings.dsn.isEmpty()) {
        // A data source that names the embedded server leads there, on the data source's database.
        const auto server = platform::OdbcDataSources::value(settings.dsn, QStringLiteral("Server"));
        ConnectionSettings embedded = settings;
        embedded.dataSource = server.value_or(QString());
        if (embedded.isEmbedded()) {
            embedded.dsn.clear();
            embedded.initialCatalog =
                platform::OdbcDataSources::value(settings.dsn, QStringLiteral("Database")).value_or(QString());
            session = embedded::open(platform::Installation::current().embeddedServerFolder(), embedded);
        } else {
            session = odbc::open(settings, connectLimit);
        }
    } else if (settings.isEmbedded()) {
        session = embedded::open(platform::Installation::current().embeddedServerFolder(), settings);
    } else {
        session = odbc::open(settings, connectLimit);
    }
    session->setCommandTimeout(m_commandTimeout);
    m_session = std::move(session);
}

void Connection::close()
{
    m_session.reset();
}

bool Connection::isOpen() const
{
    return m_session != nullptr;
}

int Connection::execute(const QString &statement, const Params &params)
{
    if (!m_session)
        throw closedError();
    return m_session->execute(statement, params);
}

RecordSet Connection::query(const QString &statement, const Params &params)
{
    if (!m_session)
        throw closedError();
    return m_session->query(statement, params);
}

std::unique_ptr<RowStream> Connection::stream(const QString &statement, const Params &params)
{
    if (!m_session)
        throw closedError();
    return m_session->stream(statement, params);
}

} // namespace sql
