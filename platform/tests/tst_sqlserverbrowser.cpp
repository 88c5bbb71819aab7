#include "platform/sqlserverbrowser.h"

#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <thread>

using namespace platform;
using namespace Qt::StringLiterals;

namespace {

QByteArray response(const QByteArray &data)
{
    QByteArray datagram(1, char(0x05));
    datagram.append(char(data.size() & 0xFF));
    datagram.append(char((data.size() >> 8) & 0xFF));
    return datagram + data;
}

QStringList names(const QList<SqlServerSource> &sources)
{
    QStringList result;
    for (const SqlServerSource &source : sources) {
        result.append(source.name);
        if (source.type != 1)
            result.append(u"<wrong type>"_s);
    }
    return result;
}

// A SQL Server Browser stand-in on 127.0.0.1: takes one request and answers with the datagrams given.
class Responder {
public:
    explicit Responder(QList<QByteArray> answers)
        : m_answers(std::move(answers))
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        address.sin_port = 0;
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        timeval timeout {5, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_thread = std::thread([this] { serve(); });
    }
    ~Responder()
    {
        m_thread.join();
        ::close(m_socket);
    }
    quint16 port() const { return m_port; }
    QByteArray request() const { return m_request; }

private:
    void serve()
    {
        char buffer[512];
        sockaddr_in from {};
        socklen_t length = sizeof from;
        const ssize_t got = ::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length);
        if (got <= 0)
            return;
        m_request = QByteArray(buffer, got);
        for (const QByteArray &answer : m_answers)
            ::sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), length);
    }

    QList<QByteArray> m_answers;
    int m_socket = -1;
    quint16 m_port = 0;
    QByteArray m_request;
    std::thread m_thread;
};

} // namespace

class SqlServerBrowserTest : public QObject {
    Q_OBJECT

private slots:
    void parse_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QStringList>("expected");
        const QByteArray def = "ServerName;LOJA1;InstanceName;MSSQLSERVER;IsClustered;No;Version;10.50.1600.1;tcp;1433;;";
        const QByteArray named = "ServerName;LOJA1;InstanceName;SQLEXPRESS;IsClustered;No;Version;10.50.1600.1;np;\\\\LOJA1\\pipe\\MSSQL$SQLEXPRESS\\sql\\query;;";

        QTest::newRow("default instance is the host") << response(def) << QStringList{u"LOJA1"_s};
        QTest::newRow("named instance") << response(named) << QStringList{u"LOJA1\\SQLEXPRESS"_s};
        QTest::newRow("two instances in one answer") << response(def + named) << QStringList{u"LOJA1"_s, u"LOJA1\\SQLEXPRESS"_s};
        QTest::newRow("default instance name in small letters") << response("ServerName;H;InstanceName;mssqlserver;tcp;1433;;") << QStringList{u"H"_s};
        QTest::newRow("empty datagram") << QByteArray() << QStringList{};
        QTest::newRow("wrong first byte") << QByteArray(def).prepend("\x04\x00\x00") << QStringList{};
        QTest::newRow("header only") << QByteArray("\x05\x00", 2) << QStringList{};
        QTest::newRow("length beyond the datagram") << response(def).chopped(5) << QStringList{};
        QTest::newRow("bytes beyond the length") << response(def) + "ServerName;X;" << QStringList{};
        QTest::newRow("length of 65535 with little data") << QByteArray("\x05\xff\xff", 3) + def << QStringList{};
        QTest::newRow("not closed by two semicolons") << response("ServerName;H;InstanceName;I;tcp;1433;") << QStringList{};
        QTest::newRow("no server name") << response("InstanceName;I;tcp;1433;;") << QStringList{};
        QTest::newRow("no instance name") << response("ServerName;H;tcp;1433;;") << QStringList{};
        QTest::newRow("empty server name") << response("ServerName;;InstanceName;I;;") << QStringList{};
        QTest::newRow("key without value") << response("ServerName;H;InstanceName;I;Version;;") << QStringList{};
        QTest::newRow("zero byte inside") << response(QByteArray("ServerName;H\0X;InstanceName;I;;", 31)) << QStringList{};
        QTest::newRow("one good, one broken") << response(def + "ServerName;H;;") << QStringList{};
    }
    void parse()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QStringList, expected);
        QCOMPARE(names(parseServerResponse(datagram)), expected);
    }

    void loopbackRoundTrip()
    {
        Responder responder({
            response("ServerName;LOJA1;InstanceName;MSSQLSERVER;IsClustered;No;Version;9.0;tcp;1433;;"),
            QByteArray("\x05garbage"),
            response("ServerName;LOJA2;InstanceName;PDV;IsClustered;No;Version;9.0;tcp;1434;;"),
            response("ServerName;LOJA1;InstanceName;MSSQLSERVER;IsClustered;No;Version;9.0;tcp;1433;;"),
        });
        BrowseOptions options;
        options.address = u"127.0.0.1"_s;
        options.port = responder.port();
        options.waitMilliseconds = 500;
        const auto sources = browseSqlServers(options);
        QCOMPARE(responder.request(), QByteArray(1, char(0x02)));
        QCOMPARE(names(sources), (QStringList{u"LOJA1"_s, u"LOJA2\\PDV"_s, u"LOJA1"_s}));
    }

    void noAnswerGivesEmptyList()
    {
        Responder responder({});
        BrowseOptions options; // no address: loopback only
        options.port = responder.port();
        options.waitMilliseconds = 100;
        QVERIFY(browseSqlServers(options).isEmpty());
        QCOMPARE(responder.request(), QByteArray(1, char(0x02)));
    }
};

QTEST_GUILESS_MAIN(SqlServerBrowserTest)
#include "tst_sqlserverbrowser.moc"
