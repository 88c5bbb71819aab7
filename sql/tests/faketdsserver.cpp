#include "faketdsserver.h"
#include <QDateTime>
#include <QVariant>
#include <QtEndian>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tds {

namespace {

enum : quint8 { SqlBatch = 0x01, RpcRequest = 0x03, Reply = 0x04, Attention = 0x06, Login7 = 0x10, PreLogin = 0x12 };

void putU16(QByteArray &b, quint16 v) { b.append(char(v & 0xff)).append(char(v >> 8)); }
void putU32(QByteArray &b, quint32 v) { putU16(b, quint16(v & 0xffff)); putU16(b, quint16(v >> 16)); }
void putU64(QByteArray &b, quint64 v) { putU32(b, quint32(v & 0xffffffffu)); putU32(b, quint32(v >> 32)); }

QByteArray utf16(const QString &text)
{
    QByteArray bytes;
    for (QChar c : text)
        putU16(bytes, c.unicode());
    return bytes;
}

QByteArray bVarChar(const QString &text)
{
    return char(text.size()) + utf16(text);
}

QString fromUtf16(const QByteArray &bytes)
{
    QString text;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2)
        text += QChar(quint16(quint8(bytes.at(i)) | (quint8(bytes.at(i + 1)) << 8)));
    return text;
}

bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// One message, possibly in several packets; false when the client is gone.
bool readMessage(int fd, quint8 &type, QByteArray &payload)
{
    payload.clear();
    for (;;) {
        unsigned char header[8];
        if (!readAll(fd, reinterpret_cast<char *>(header), sizeof header))
            return false;
        type = header[0];
        const int length = (header[2] << 8) | header[3];
        QByteArray body(length - 8, '\0');
        if (length > 8 && !readAll(fd, body.data(), size_t(body.size())))
            return false;
        payload += body;
        if (header[1] & 0x01)
            return true;
    }
}

void send(int fd, quint8 type, const QByteArray &payload)
{
    const int max = 4096 - 8;
    qsizetype offset = 0;
    quint8 packet = 1;
    do {
        const QByteArray part = payload.mid(offset, max);
        offset += part.size();
        QByteArray data;
        data.append(char(type)).append(char(offset >= payload.size() ? 0x01 : 0x00));
        const int length = int(part.size()) + 8;
        data.append(char(length >> 8)).append(char(length & 0xff));
        data.append('\0').append('\0').append(char(packet++)).append('\0');
        data += part;
        ::send(fd, data.constData(), size_t(data.size()), MSG_NOSIGNAL);
    } while (offset < payload.size());
}

QString loginField(const QByteArray &login, int at, bool password = false)
{
    const int offset = quint8(login.at(at)) | (quint8(login.at(at + 1)) << 8);
    const int chars = quint8(login.at(at + 2)) | (quint8(login.at(at + 3)) << 8);
    QByteArray bytes = login.mid(offset, chars * 2);
    if (password) {
        // The password travels with each byte's halves swapped and then XORed with 0xA5.
        for (char &c : bytes) {
            const quint8 b = quint8(c) ^ 0xA5;
            c = char(((b & 0x0f) << 4) | (b >> 4));
        }
    }
    return fromUtf16(bytes);
}

// Reads the parameters of an RPC request; only the types FreeTDS sends for bound values.
class RpcReader {
public:
    explicit RpcReader(const QByteArray &data) : m_data(data) {}

    Rpc read()
    {
        Rpc rpc;
        if (u16() == 0xffff)
            u16(); // procedure number (sp_executesql)
        else
            m_at += 0; // named procedures do not occur here
        u16(); // option flags
        QVariantList all;
        while (m_at < m_data.size()) {
            const int nameLength = u8();
            m_at += nameLength * 2 + 1; // name, status
            all.append(value());
        }
        rpc.statement = all.value(0).toString();
        rpc.declarations = all.value(1).toString();
        rpc.values = all.mid(2);
        return rpc;
    }

private:
    quint8 u8() { return quint8(m_data.at(m_at++)); }
    quint16 u16() { const quint16 v = qFromLittleEndian<quint16>(m_data.constData() + m_at); m_at += 2; return v; }
    quint32 u32() { const quint32 v = qFromLittleEndian<quint32>(m_data.constData() + m_at); m_at += 4; return v; }
    QByteArray take(int n) { const QByteArray b = m_data.mid(m_at, n); m_at += n; return b; }

    QVariant value()
    {
        const quint8 type = u8();
        switch (type) {
        case 0x63: { // ntext
            u32();
            m_at += 5;
            const quint32 length = u32();
            return length == 0xffffffffu ? QVariant() : QVariant(fromUtf16(take(int(length))));
        }
        case 0xE7: { // nvarchar
            const quint16 max = u16();
            m_at += 5;
            if (max == 0xffff) { // nvarchar(max): chunks
                const quint64 total = qFromLittleEndian<quint64>(m_data.constData() + m_at);
                m_at += 8;
                if (total == ~quint64(0))
                    return QVariant();
                QByteArray bytes;
                for (quint32 chunk = u32(); chunk != 0; chunk = u32())
                    bytes += take(int(chunk));
                return fromUtf16(bytes);
            }
            const quint16 length = u16();
            return length == 0xffff ? QVariant() : QVariant(fromUtf16(take(length)));
        }
        case 0x26: { // intn
            u8();
            const int length = u8();
            const QByteArray b = take(length);
            if (length == 0)
                return QVariant();
            qint64 v = 0;
            for (int i = length - 1; i >= 0; --i)
                v = (v << 8) | quint8(b.at(i));
            if (length == 4)
                v = qint32(v);
            return v;
        }
        case 0x6D: { // fltn
            u8();
            const int length = u8();
            const QByteArray b = take(length);
            if (length == 0)
                return QVariant();
            return length == 8 ? qFromLittleEndian<double>(b.constData()) : double(qFromLittleEndian<float>(b.constData()));
        }
        case 0x68: { // bitn
            u8();
            const int length = u8();
            const QByteArray b = take(length);
            return length == 0 ? QVariant() : QVariant(b.at(0) != 0);
        }
        case 0x2A: { // datetime2n
            const int scale = u8();
            const int length = u8();
            const QByteArray b = take(length);
            if (length == 0)
                return QVariant();
            quint64 ticks = 0;
            for (int i = length - 4; i >= 0; --i)
                ticks = (ticks << 8) | quint8(b.at(i));
            quint32 days = 0;
            for (int i = length - 1; i >= length - 3; --i)
                days = (days << 8) | quint8(b.at(i));
            double seconds = double(ticks);
            for (int i = 0; i < scale; ++i)
                seconds /= 10;
            return QDateTime(QDate(1, 1, 1).addDays(days), QTime(0, 0).addMSecs(qint64(seconds * 1000 + 0.5)));
        }
        default:
            m_at = m_data.size();
            return QStringLiteral("<type %1>").arg(type, 2, 16, QLatin1Char('0'));
        }
    }

    const QByteArray &m_data;
    qsizetype m_at = 0;
};

} // namespace

QByteArray error(int number, const QString &message, int severity)
{
    QByteArray body;
    putU32(body, quint32(number));
    body.append(char(1)).append(char(severity));
    putU16(body, quint16(message.size()));
    body += utf16(message);
    body += bVarChar(QStringLiteral("FAKE"));
    body += bVarChar(QString());
    putU32(body, 1);
    QByteArray token(1, char(0xAA));
    putU16(token, quint16(body.size()));
    return token + body;
}

QByteArray hang()
{
    return QByteArrayLiteral("\0hang");
}

QByteArray done(quint16 status, qint64 rowCount)
{
    QByteArray token(1, char(0xFD));
    putU16(token, status);
    putU16(token, 0xC1); // SELECT
    putU64(token, quint64(rowCount));
    return token;
}

QByteArray columns(const QList<Column> &list)
{
    QByteArray token(1, char(0x81));
    putU16(token, quint16(list.size()));
    for (const Column &c : list) {
        putU32(token, 0);      // user type
        putU16(token, 0x0001); // nullable
        if (c.text) {
            token.append(char(0xE7));
            putU16(token, 8000);
            token.append(QByteArray::fromHex("0904d00034")); // Latin1_General_CI_AS
        } else {
            token.append(char(0x26)).append(char(4));
        }
        token += bVarChar(c.name);
    }
    return token;
}

QByteArray row(const QList<Column> &list, const QVariantList &values)
{
    QByteArray token(1, char(0xD1));
    for (int i = 0; i < list.size(); ++i) {
        const QVariant v = values.value(i);
        if (list.at(i).text) {
            if (!v.isValid()) {
                putU16(token, 0xffff);
            } else {
                const QByteArray bytes = utf16(v.toString());
                putU16(token, quint16(bytes.size()));
                token += bytes;
            }
        } else if (!v.isValid()) {
            token.append('\0');
        } else {
            token.append(char(4));
            putU32(token, quint32(v.toInt()));
        }
    }
    return token;
}

FakeServer::FakeServer()
{
    m_listener = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = 0;
    ::bind(m_listener, reinterpret_cast<sockaddr *>(&address), sizeof address);
    ::listen(m_listener, 4);
    socklen_t length = sizeof address;
    ::getsockname(m_listener, reinterpret_cast<sockaddr *>(&address), &length);
    m_port = ntohs(address.sin_port);
    m_thread = std::thread([this] { run(); });
}

FakeServer::~FakeServer()
{
    m_stop = true;
    m_thread.join();
    ::close(m_listener);
}

Login FakeServer::lastLogin() const
{
    std::lock_guard lock(m_mutex);
    return m_login;
}

QStringList FakeServer::batches() const
{
    std::lock_guard lock(m_mutex);
    return m_batches;
}

QList<Rpc> FakeServer::calls() const
{
    std::lock_guard lock(m_mutex);
    return m_calls;
}

void FakeServer::run()
{
    while (!m_stop) {
        pollfd p{m_listener, POLLIN, 0};
        if (::poll(&p, 1, 50) <= 0)
            continue;
        const int client = ::accept(m_listener, nullptr, nullptr);
        if (client < 0)
            continue;
        serve(client);
        ::close(client);
    }
}

void FakeServer::serve(int client)
{
    for (;;) {
        pollfd p{client, POLLIN, 0};
        while (!m_stop && ::poll(&p, 1, 50) == 0) {
        }
        if (m_stop)
            return;
        quint8 type = 0;
        QByteArray payload;
        if (!readMessage(client, type, payload))
            return;
        if (m_silent)
            continue;
        if (type == Attention) {
            send(client, Reply, done(0x20)); // the cancel is acknowledged
        } else if (type == PreLogin) {
            QByteArray answer;
            answer.append('\0').append('\0').append(char(11)).append('\0').append(char(6)); // version
            answer.append(char(1)).append('\0').append(char(17)).append('\0').append(char(1)); // encryption
            answer.append(char(0xff));
            answer.append(QByteArray::fromHex("100000000000"));
            answer.append(char(2)); // encryption not supported
            send(client, Reply, answer);
        } else if (type == Login7) {
            Login login;
            login.tdsVersion = qFromLittleEndian<quint32>(payload.constData() + 4);
            login.host = loginField(payload, 36);
            login.user = loginField(payload, 40);
            login.password = loginField(payload, 44, true);
            login.app = loginField(payload, 48);
            login.database = loginField(payload, 68);
            {
                std::lock_guard lock(m_mutex);
                m_login = login;
            }
            if (m_rejectNumber != 0) {
                send(client, Reply, error(m_rejectNumber, m_rejectMessage, 14) + done(0x02));
                return;
            }
            QByteArray ack(1, char(0xAD));
            QByteArray body;
            body.append(char(1)).append(QByteArray::fromHex("74000004"));
            body += bVarChar(QStringLiteral("Microsoft SQL Server"));
            body.append(QByteArray::fromHex("10000000"));
            putU16(ack, quint16(body.size()));
            send(client, Reply, ack + body + done(0));
        } else if (type == SqlBatch || type == RpcRequest) {
            // A batch starts with its headers (a total length, then the headers themselves).
            const quint32 headers = qFromLittleEndian<quint32>(payload.constData());
            const QByteArray body = payload.mid(int(headers));
            QString sql;
            if (type == SqlBatch) {
                sql = fromUtf16(body);
            } else {
                const Rpc rpc = RpcReader(body).read();
                sql = rpc.statement;
                std::lock_guard lock(m_mutex);
                m_calls.append(rpc);
            }
            {
                std::lock_guard lock(m_mutex);
                m_batches.append(sql);
            }
            const QByteArray answer = m_script ? m_script(sql) : done(0);
            if (answer != hang())
                send(client, Reply, answer);
        } else {
            send(client, Reply, done(0));
        }
    }
}

} // namespace tds
