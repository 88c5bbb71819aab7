#include "platform/sqlserverbrowser.h"
#include "platform/installation.h"
#include "platform/textfile.h"

#include <QDeadlineTimer>
#include <QHostAddress>
#include <QHostInfo>
#include <QNetworkDatagram>
#include <QUdpSocket>

namespace platform {

namespace {

constexpr char kClientBroadcastEx = 0x02;
constexpr char kServerResponse = 0x05;
constexpr int kResponseHeader = 3; // SVR_RESP, then the data length as 16 bits, low byte first

QHostAddress resolve(const QString &address)
{
    const QString name = address.trimmed().isEmpty() ? QStringLiteral("127.0.0.1") : address.trimmed();
    QHostAddress parsed;
    if (parsed.setAddress(name))
        return parsed;
    const QHostInfo info = QHostInfo::fromName(name);
    for (const QHostAddress &candidate : info.addresses()) {
        if (candidate.protocol() == QAbstractSocket::IPv4Protocol)
            return candidate;
    }
    return {};
}

} // namespace

BrowseOptions installationBrowseOptions()
{
    BrowseOptions options;
    options.address = Installation::current().browseAddress();
    return options;
}

QList<SqlServerSource> parseServerResponse(const QByteArray &datagram)
{
    if (datagram.size() < kResponseHeader || datagram.at(0) != kServerResponse)
        return {};
    const int size = quint8(datagram.at(1)) | quint8(datagram.at(2)) << 8;
    // A truncated answer, or one carrying more than it announces, is not trusted at all.
    if (datagram.size() != kResponseHeader + size || size == 0)
        return {};
    const QByteArray data = datagram.mid(kResponseHeader);
    if (data.contains('\0') || !data.endsWith(";;"))
        return {};

    // Each instance is key;value pairs closed by an empty field (";;").
    QList<SqlServerSource> sources;
    const QList<QByteArray> fields = data.split(';');
    QString server, instance;
    bool haveServer = false, haveInstance = false;
    qsizetype i = 0;
    const qsizetype count = fields.size() - 1; // the split leaves an empty piece after the last ';'
    while (i < count) {
        if (fields.at(i).isEmpty()) {
            if (!haveServer || !haveInstance || server.isEmpty() || instance.isEmpty())
                return {};
            SqlServerSource source;
            source.name = instance.compare(QStringLiteral("MSSQLSERVER"), Qt::CaseInsensitive) == 0
                ? server
                : server + QLatin1Char('\\') + instance;
            sources.append(source);
            haveServer = haveInstance = false;
            server.clear();
            instance.clear();
            ++i;
            continue;
        }
        if (i + 1 >= count)
            return {};
        const QString key = fromCp1252(fields.at(i));
        const QString value = fromCp1252(fields.at(i + 1));
        if (key.compare(QStringLiteral("ServerName"), Qt::CaseInsensitive) == 0) {
            server = value;
            haveServer = true;
        } else if (key.compare(QStringLiteral("InstanceName"), Qt::CaseInsensitive) == 0) {
            instance = value;
            haveInstance = true;
        }
        i += 2;
    }
    if (haveServer || haveInstance)
        return {}; // an instance left unclosed
    return sources;
}

QList<SqlServerSource> browseSqlServers(const BrowseOptions &options)
{
    QList<SqlServerSource> sources;
    const QHostAddress target = resolve(options.address);
    if (target.isNull())
        return sources;

    QUdpSocket socket;
    if (!socket.bind(QHostAddress(QHostAddress::AnyIPv4), 0))
        return sources;
    const QByteArray request(1, kClientBroadcastEx);
    if (socket.writeDatagram(request, target, options.port) != request.size())
        return sources;

    QDeadlineTimer deadline(qMax(0, options.waitMilliseconds));
    while (!deadline.hasExpired()) {
        if (!socket.hasPendingDatagrams() && !socket.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())))) {
            if (socket.state() != QAbstractSocket::BoundState)
                break;
            continue;
        }
        while (socket.hasPendingDatagrams()) {
            const QNetworkDatagram datagram = socket.receiveDatagram(65536);
            sources.append(parseServerResponse(datagram.data()));
        }
    }
    return sources;
}

} // namespace platform
