#include "odbcsession.h"
#include "sql/parameters.h"
#include "sql/sqlerror.h"
#include <QDateTime>
#include <sql.h>
#include <sqlext.h>
#include <vector>

namespace sql::odbc {

namespace {

struct Diagnostic {
    QString state;
    int native = 0;
    QString text;
};

QList<Diagnostic> diagnostics(SQLSMALLINT handleType, SQLHANDLE handle)
{
    QList<Diagnostic> found;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        QByteArray message(1024, '\0');
        SQLSMALLINT length = 0;
        SQLRETURN rc = SQLGetDiagRec(handleType, handle, record, state, &native,
                                     reinterpret_cast<SQLCHAR *>(message.data()), SQLSMALLINT(message.size()), &length);
        if (rc == SQL_SUCCESS_WITH_INFO && length >= message.size() - 1) {
            message.resize(std::min(length * 4 + 1, 32767));
            rc = SQLGetDiagRec(handleType, handle, record, state, &native,
                               reinterpret_cast<SQLCHAR *>(message.data()), SQLSMALLINT(message.size()), &length);
        }
        if (!SQL_SUCCEEDED(rc))
            break;
        // Up to the terminator: FreeTDS counts characters, not bytes, in the length it gives.
        message.truncate(qsizetype(qstrnlen(message.constData(), size_t(message.size()))));
        found.append({QString::fromLatin1(reinterpret_cast<const char *>(state)), int(native),
                      withoutVendorPrefixes(QString::fromUtf8(message))});
    }
    return found;
}

// The record to show: the server's own error (it carries a message number) before the
// driver's generic follow-ups ("Unable to connect to data source"), warnings last.
[[noreturn]] void raise(SQLSMALLINT handleType, SQLHANDLE handle, const QString &secret = QString())
{
    const QList<Diagnostic> all = diagnostics(handleType, handle);
    const Diagnostic *chosen = nullptr;
    for (const Diagnostic &d : all) {
        if (!d.state.startsWith(QStringLiteral("01")) && d.native != 0) {
            chosen = &d;
            break;
        }
    }
    for (const Diagnostic &d : all) {
        if (!chosen && !d.state.startsWith(QStringLiteral("01")))
            chosen = &d;
    }
    if (!chosen && !all.isEmpty())
        chosen = &all.first();
    QString text = chosen ? chosen->text : QStringLiteral("The ODBC driver reported an error without a message");
    // Drivers do not echo passwords; this is a second guard. A very short secret would only
    // mangle ordinary words.
    if (secret.size() >= 4)
        text.replace(secret, QStringLiteral("****"));
    // A failure to reach the server (class 08) carries the client library's own code, not a
    // SQL Server message number.
    const int number = chosen && !chosen->state.startsWith(QStringLiteral("08")) ? chosen->native : 0;
    throw SqlError(text, number);
}

void checkHandle(SQLRETURN rc, SQLSMALLINT handleType, SQLHANDLE handle)
{
    if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
        raise(handleType, handle);
}

// The connection handles, shared by the session and any stream still reading from it, so the
// connection is closed only when the last of them is gone.
struct Link {
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool connected = false;

    ~Link()
    {
        if (connected)
            SQLDisconnect(dbc);
        if (dbc != SQL_NULL_HDBC)
            SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        if (env != SQL_NULL_HENV)
            SQLFreeHandle(SQL_HANDLE_ENV, env);
    }
};

// Storage for one bound parameter; it must stay put until the statement has run.
struct ParameterBuffer {
    QByteArray text;
    qint64 whole = 0;
    SQLINTEGER whole32 = 0;
    double real = 0;
    unsigned char bit = 0;
    SQL_TIMESTAMP_STRUCT timestamp{};
    SQLLEN indicator = 0;
};

enum class Read { Text, Whole, Real, Timestamp, Bit, Binary };

struct Column {
    Field field;
    Read read = Read::Text;
};

class Statement {
public:
    Statement(std::shared_ptr<Link> link, int timeoutSeconds) : m_link(std::move(link))
    {
        checkHandle(SQLAllocHandle(SQL_HANDLE_STMT, m_link->dbc, &m_handle), SQL_HANDLE_DBC, m_link->dbc);
        SQLSetStmtAttr(m_handle, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, timeoutSeconds))), 0);
    }
    ~Statement()
    {
        SQLFreeHandle(SQL_HANDLE_STMT, m_handle);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    void fail() const { raise(SQL_HANDLE_STMT, m_handle); }
    void check(SQLRETURN rc) const
    {
        if (rc == SQL_ERROR || rc == SQL_INVALID_HANDLE)
            fail();
    }

    void run(const QString &statement, const Params &params)
    {
        const PositionalStatement positional = toPositional(statement);
        m_buffers.resize(positional.names.size());
        for (int i = 0; i < positional.names.size(); ++i)
            bind(SQLUSMALLINT(i + 1), valueOf(params, positional.names.at(i)), m_buffers[i]);
        QByteArray text = positional.text.toUtf8();
        const SQLRETURN rc = SQLExecDirect(m_handle, reinterpret_cast<SQLCHAR *>(text.data()), SQLINTEGER(text.size()));
        if (rc != SQL_NO_DATA)
            check(rc);
    }

    // Moves to the next result of the batch; false when there is none.
    bool nextResult()
    {
        const SQLRETURN rc = SQLMoreResults(m_handle);
        if (rc == SQL_NO_DATA)
            return false;
        check(rc);
        return true;
    }

    int columnCount() const
    {
        SQLSMALLINT count = 0;
        check(SQLNumResultCols(m_handle, &count));
        return count;
    }

    qint64 rowCount() const
    {
        SQLLEN rows = -1;
        check(SQLRowCount(m_handle, &rows));
        return rows;
    }

    // Skips the results without columns; false when the batch has no result set.
    bool toResultSet()
    {
        do {
            if (columnCount() > 0)
                return true;
        } while (nextResult());
        return false;
    }

    // Reads the rest of the batch, so that an error in a later statement is not lost.
    void drain()
    {
        while (nextResult()) {
        }
    }

    QList<Column> describe() const
    {
        QList<Column> columns;
        const int count = columnCount();
        for (int i = 1; i <= count; ++i) {
            QByteArray name(256, '\0');
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            check(SQLDescribeCol(m_handle, SQLUSMALLINT(i), reinterpret_cast<SQLCHAR *>(name.data()), SQLSMALLINT(name.size()),
                                 &nameLength, &type, &size, &digits, &nullable));
            if (nameLength >= name.size() - 1) {
                name.resize(std::min(nameLength * 4 + 1, 32767));
                check(SQLDescribeCol(m_handle, SQLUSMALLINT(i), reinterpret_cast<SQLCHAR *>(name.data()),
                                     SQLSMALLINT(name.size()), &nameLength, &type, &size, &digits, &nullable));
            }
            name.truncate(qsizetype(qstrnlen(name.constData(), size_t(name.size())))); // as for messages
            Column column;
            column.field.name = QString::fromUtf8(name);
            switch (type) {
            case SQL_TINYINT:
            case SQL_SMALLINT:
            case SQL_INTEGER:
            case SQL_BIGINT:
                column.field.type = FieldType::Integer;
                column.read = Read::Whole;
                break;
            case SQL_DECIMAL:
            case SQL_NUMERIC:
            case SQL_REAL:
            case SQL_FLOAT:
            case SQL_DOUBLE:
                column.field.type = FieldType::Decimal;
                column.read = Read::Real;
                break;
            case SQL_TYPE_TIMESTAMP:
            case SQL_TIMESTAMP:
            case SQL_TYPE_DATE:
            case SQL_DATE:
                column.field.type = FieldType::DateTime;
                column.read = Read::Timestamp;
                break;
            case SQL_BIT:
                column.field.type = FieldType::Boolean;
                column.read = Read::Bit;
                break;
            case SQL_BINARY:
            case SQL_VARBINARY:
            case SQL_LONGVARBINARY:
                column.field.type = FieldType::Unknown;
                column.read = Read::Binary;
                break;
            case SQL_CHAR:
            case SQL_VARCHAR:
            case SQL_LONGVARCHAR:
            case SQL_WCHAR:
            case SQL_WVARCHAR:
            case SQL_WLONGVARCHAR:
                column.field.type = FieldType::Text;
                column.field.size = size > 0 && size < SQLULEN(INT_MAX) ? int(size) : 0;
                break;
            default: // time, GUID, variants and the rest: as the driver writes them
                column.field.type = FieldType::Text;
                break;
            }
            columns.append(column);
        }
        return columns;
    }

    // Fetches the next row into values; false at the end of the result set.
    bool fetch(const QList<Column> &columns, QVariantList &values)
    {
        const SQLRETURN rc = SQLFetch(m_handle);
        if (rc == SQL_NO_DATA)
            return false;
        check(rc);
        values.clear();
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i)
            values.append(get(SQLUSMALLINT(i + 1), columns.at(i).read));
        return true;
    }

private:
    static QVariant valueOf(const Params &params, const QString &name)
    {
        auto it = params.constFind(name);
        if (it != params.constEnd())
            return it.value();
        for (it = params.constBegin(); it != params.constEnd(); ++it) {
            if (it.key().compare(name, Qt::CaseInsensitive) == 0)
                return it.value();
        }
        throw SqlError(QStringLiteral("No value given for the parameter :%1").arg(name));
    }

    void bind(SQLUSMALLINT number, const QVariant &value, ParameterBuffer &b)
    {
        SQLSMALLINT cType = SQL_C_CHAR, sqlType = SQL_WVARCHAR, digits = 0;
        SQLULEN size = 1;
        SQLPOINTER data = nullptr;
        SQLLEN bufferLength = 0;
        if (!value.isValid() || value.isNull()) {
            b.text = QByteArray(1, '\0');
            data = b.text.data();
            b.indicator = SQL_NULL_DATA;
        } else {
            switch (value.typeId()) {
            case QMetaType::Bool:
                b.bit = value.toBool() ? 1 : 0;
                cType = SQL_C_BIT;
                sqlType = SQL_BIT;
                data = &b.bit;
                break;
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::Short:
            case QMetaType::UShort:
            case QMetaType::Long:
            case QMetaType::LongLong:
            case QMetaType::ULong:
            case QMetaType::ULongLong: {
                const qint64 whole = value.toLongLong();
                if (whole >= INT32_MIN && whole <= INT32_MAX) {
                    b.whole32 = SQLINTEGER(whole);
                    cType = SQL_C_SLONG;
                    sqlType = SQL_INTEGER;
                    size = 10;
                    data = &b.whole32;
                } else {
                    b.whole = whole;
                    cType = SQL_C_SBIGINT;
                    sqlType = SQL_BIGINT;
                    size = 19;
                    data = &b.whole;
                }
                break;
            }
            case QMetaType::Double:
            case QMetaType::Float:
                b.real = value.toDouble();
                cType = SQL_C_DOUBLE;
                sqlType = SQL_DOUBLE;
                size = 15;
                data = &b.real;
                break;
            case QMetaType::QDateTime:
            case QMetaType::QDate: {
                const QDateTime moment = value.toDateTime();
                const QDate date = moment.date();
                const QTime time = moment.time();
                b.timestamp = {SQLSMALLINT(date.year()), SQLUSMALLINT(date.month()), SQLUSMALLINT(date.day()),
                               SQLUSMALLINT(time.hour()), SQLUSMALLINT(time.minute()), SQLUSMALLINT(time.second()),
                               SQLUINTEGER(time.msec()) * 1000000u};
                cType = SQL_C_TYPE_TIMESTAMP;
                sqlType = SQL_TYPE_TIMESTAMP;
                size = 23;
                digits = 3;
                data = &b.timestamp;
                break;
            }
            default: {
                // Text goes as UTF-8, the client character set of the connection, into an
                // nvarchar parameter, so that no character is lost on the way.
                const QString text = value.toString();
                b.text = text.toUtf8();
                b.indicator = SQLLEN(b.text.size());
                size = SQLULEN(std::max<qsizetype>(1, text.size()));
                // Above 4000 characters FreeTDS would declare nvarchar(4000) for a plain
                // nvarchar parameter; the long type becomes nvarchar(max).
                if (text.size() > 4000)
                    sqlType = SQL_WLONGVARCHAR;
                bufferLength = SQLLEN(b.text.size());
                if (b.text.isEmpty())
                    b.text = QByteArray(1, '\0');
                data = b.text.data();
                break;
            }
            }
        }
        check(SQLBindParameter(m_handle, number, SQL_PARAM_INPUT, cType, sqlType, size, digits, data, bufferLength,
                               &b.indicator));
    }

    QVariant get(SQLUSMALLINT column, Read read)
    {
        SQLLEN indicator = 0;
        switch (read) {
        case Read::Whole: {
            qint64 whole = 0;
            check(SQLGetData(m_handle, column, SQL_C_SBIGINT, &whole, 0, &indicator));
            return indicator == SQL_NULL_DATA ? QVariant() : QVariant(whole);
        }
        case Read::Real: {
            double real = 0;
            check(SQLGetData(m_handle, column, SQL_C_DOUBLE, &real, 0, &indicator));
            return indicator == SQL_NULL_DATA ? QVariant() : QVariant(real);
        }
        case Read::Bit: {
            unsigned char bit = 0;
            check(SQLGetData(m_handle, column, SQL_C_BIT, &bit, 0, &indicator));
            return indicator == SQL_NULL_DATA ? QVariant() : QVariant(bit != 0);
        }
        case Read::Timestamp: {
            SQL_TIMESTAMP_STRUCT t{};
            check(SQLGetData(m_handle, column, SQL_C_TYPE_TIMESTAMP, &t, sizeof t, &indicator));
            if (indicator == SQL_NULL_DATA)
                return QVariant();
            return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second, int(t.fraction / 1000000u)));
        }
        case Read::Text:
        case Read::Binary: {
            const bool text = read == Read::Text;
            const SQLSMALLINT cType = text ? SQL_C_CHAR : SQL_C_BINARY;
            const SQLLEN terminator = text ? 1 : 0;
            QByteArray all;
            char chunk[8192];
            for (;;) {
                const SQLRETURN rc = SQLGetData(m_handle, column, cType, chunk, sizeof chunk, &indicator);
                if (rc == SQL_NO_DATA)
                    break;
                check(rc);
                if (indicator == SQL_NULL_DATA)
                    return QVariant();
                const SQLLEN room = SQLLEN(sizeof chunk) - terminator;
                if (rc == SQL_SUCCESS_WITH_INFO && (indicator == SQL_NO_TOTAL || indicator > room)) {
                    all.append(chunk, room); // more to come
                    continue;
                }
                all.append(chunk, std::min(indicator, room));
                break;
            }
            if (text)
                return QString::fromUtf8(all);
            return all;
        }
        }
        return QVariant();
    }

    std::shared_ptr<Link> m_link;
    SQLHSTMT m_handle = SQL_NULL_HSTMT;
    std::vector<ParameterBuffer> m_buffers;
};

class OdbcRowStream : public RowStream {
public:
    explicit OdbcRowStream(std::unique_ptr<Statement> statement) : m_statement(std::move(statement))
    {
        m_columns = m_statement->describe();
        for (const Column &column : std::as_const(m_columns))
            m_fields.append(column.field);
    }

    const QList<Field> &fields() const override { return m_fields; }

    bool next() override
    {
        if (m_done)
            return false;
        if (m_statement->fetch(m_columns, m_values))
            return true;
        m_done = true;
        m_values.clear();
        m_statement->drain();
        return false;
    }

    QVariant value(int column) const override { return m_values.value(column); }

private:
    std::unique_ptr<Statement> m_statement;
    QList<Column> m_columns;
    QList<Field> m_fields;
    QVariantList m_values;
    bool m_done = false;
};

class OdbcSession : public Session {
public:
    explicit OdbcSession(std::shared_ptr<Link> link) : m_link(std::move(link)) {}

    int execute(const QString &statement, const Params &params) override
    {
        Statement st(m_link, m_commandTimeout);
        st.run(statement, params);
        qint64 affected = -1;
        do {
            if (st.columnCount() == 0) {
                const qint64 rows = st.rowCount();
                if (rows >= 0)
                    affected = rows;
            }
        } while (st.nextResult());
        return int(std::min<qint64>(affected, INT_MAX));
    }

    RecordSet query(const QString &statement, const Params &params) override
    {
        Statement st(m_link, m_commandTimeout);
        st.run(statement, params);
        if (!st.toResultSet())
            throw SqlError::noResultSet();
        const QList<Column> columns = st.describe();
        QList<Field> fields;
        for (const Column &column : columns)
            fields.append(column.field);
        QList<QVariantList> rows;
        QVariantList values;
        while (st.fetch(columns, values))
            rows.append(values);
        st.drain();
        return RecordSet(fields, rows);
    }

    std::unique_ptr<RowStream> stream(const QString &statement, const Params &params) override
    {
        auto st = std::make_unique<Statement>(m_link, m_commandTimeout);
        st->run(statement, params);
        if (!st->toResultSet())
            throw SqlError::noResultSet();
        return std::make_unique<OdbcRowStream>(std::move(st));
    }

    void setCommandTimeout(int seconds) override { m_commandTimeout = seconds; }

private:
    std::shared_ptr<Link> m_link;
    int m_commandTimeout = 0;
};

} // namespace

QString withoutVendorPrefixes(const QString &text)
{
    QString rest = text;
    while (rest.startsWith(QLatin1Char('['))) {
        const qsizetype close = rest.indexOf(QLatin1Char(']'));
        if (close < 0)
            break;
        rest.remove(0, close + 1);
    }
    return rest.trimmed();
}

QString dataSourceConnectionString(const ConnectionSettings &settings)
{
    // Braces only where a value needs them: some drivers read a data source's own attributes
    // without removing braces, and would then look for a data source named "{name}".
    auto value = [](const QString &key, const QString &v) {
        const bool plain = !v.contains(QLatin1Char(';')) && !v.contains(QLatin1Char('{')) && !v.contains(QLatin1Char('}'))
                        && !v.contains(QLatin1Char('=')) && v.trimmed() == v;
        return plain ? v : bracedOdbcValue(key, v);
    };
    QString text = QStringLiteral("DSN=") + value(QStringLiteral("DSN"), settings.dsn) + QLatin1Char(';');
    if (settings.integratedSecurity)
        text += QStringLiteral("Trusted_Connection=Yes;");
    else if (!settings.userId.isEmpty())
        text += QStringLiteral("UID=") + value(QStringLiteral("UID"), settings.userId) + QStringLiteral(";PWD=")
              + value(QStringLiteral("PWD"), settings.password) + QLatin1Char(';');
    return text;
}

std::unique_ptr<Session> connect(const QString &odbcConnectionString, int loginTimeoutSeconds, const QString &secret)
{
    auto link = std::make_shared<Link>();
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &link->env)))
        throw SqlError(QStringLiteral("The ODBC driver manager could not be started"));
    SQLSetEnvAttr(link->env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    checkHandle(SQLAllocHandle(SQL_HANDLE_DBC, link->env, &link->dbc), SQL_HANDLE_ENV, link->env);
    SQLSetConnectAttr(link->dbc, SQL_ATTR_LOGIN_TIMEOUT,
                      reinterpret_cast<SQLPOINTER>(SQLULEN(std::max(0, loginTimeoutSeconds))), 0);
    // The wide call: FreeTDS reads a narrow connection string as Latin-1 before the client
    // character set is in force, which would garble a password or name with accents.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "unixODBC built with 2-byte SQLWCHAR");
    std::u16string text = odbcConnectionString.toStdU16String();
    SQLWCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnectW(link->dbc, nullptr, reinterpret_cast<SQLWCHAR *>(text.data()),
                                           SQLSMALLINT(text.size()), out, SQLSMALLINT(std::size(out)), &outLength,
                                           SQL_DRIVER_NOPROMPT);
    std::fill(text.begin(), text.end(), u'\0'); // the password does not linger in a freed buffer
    if (!SQL_SUCCEEDED(rc))
        raise(SQL_HANDLE_DBC, link->dbc, secret);
    link->connected = true;
    return std::make_unique<OdbcSession>(std::move(link));
}

std::unique_ptr<Session> open(const ConnectionSettings &settings, int connectTimeoutSeconds)
{
    const QString text = settings.dsn.isEmpty() ? toFreeTdsConnectionString(settings) : dataSourceConnectionString(settings);
    return connect(text, connectTimeoutSeconds, settings.password);
}

} // namespace sql::odbc
