#pragma once
// A throw-away installation for Quindar's tests: installation settings with a fresh password, an
// embedded server (empty, or with the product database and the login vidora), the Quindar folder
// with DB/Pluvet.BAK, and a SQL Server discovery stand-in on 127.0.0.1.
#include "db/testing/testinstallation.h"
#include "platform/installation.h"
#include "sql/connection.h"
#include "sql/embedded/server.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTest>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <thread>

namespace quindartest {

inline QString newPassword()
{
    static const QString kinds[] = {QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZ"), QStringLiteral("abcdefghijkmnpqrstuvwxyz"),
                                    QStringLiteral("23456789")};
    QString password;
    for (int i = 0; i < 18; ++i) {
        const QString &set = kinds[i % 3];
        password.append(set.at(QRandomGenerator::global()->bounded(int(set.size()))));
    }
    return password + QStringLiteral("'q"); // a quote, so that the literal's doubling is exercised
}

// A run writes the data source VIDORA: never into the machine's own odbc.ini.
#define requireTestOdbcFolder()                                                                    \
    QVERIFY2(!qEnvironmentVariableIsEmpty("ODBCSYSINI"), "run through ctest: ODBCSYSINI must name the test's folder")

inline QString ownerConnectionString(const QString &database = QStringLiteral("master"))
{
    return db::testing::TestInstallation::ownerConnectionString(database);
}

// Runs statements as the server folder's owner.
inline void asOwner(const QStringList &statements)
{
    db::testing::TestInstallation::asOwner(statements);
}

inline bool databaseExists(const QString &name)
{
    sql::Connection owner(ownerConnectionString());
    owner.open();
    return !owner.query(QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = :n"), {{QStringLiteral("n"), name}})
                .isEmpty();
}

// One installation root: <root>/installation.ini, <root>/server, <root>/Quindar/DB.
class Installation {
public:
    explicit Installation(const QString &browseAddress = QString())
        : m_install(options(browseAddress))
        , password(m_install.password())
    {
        QDir().mkpath(dataFolder());
    }

    QString root() const { return m_install.root(); }
    QString serverFolder() const { return m_install.serverFolder(); }
    QString programFolder() const { return root() + QStringLiteral("/Quindar"); }
    QString dataFolder() const { return programFolder() + QStringLiteral("/DB"); }
    QString backupPath() const { return dataFolder() + QStringLiteral("/Pluvet.BAK"); }
    QString configPath() const { return programFolder() + QStringLiteral("/config.ini"); }

    // The product database with one table and one row, present on this server.
    void createDatabase(const QString &name = QStringLiteral("Pluvet")) { asOwner(smallDatabase(name)); }

    // A backup of the product database at backupPath(), made once per test program on a server of
    // its own, so that this server does not hold the database.
    void createBackup()
    {
        static const QString made = [] {
            const QString previousRoot = platform::Installation::currentRoot();
            db::testing::InstallationOptions options;
            options.productDatabase = false;
            static const db::testing::TestInstallation scratch(options);
            asOwner(smallDatabase(QStringLiteral("Pluvet")));
            const QString file = scratch.filePath(QStringLiteral("Pluvet.BAK"));
            sql::embedded::Server::backupDatabase(scratch.serverFolder(), QStringLiteral("Pluvet"), file);
            platform::Installation::setCurrentRoot(previousRoot);
            return file;
        }();
        QFile::remove(backupPath());
        QVERIFY(QFile::copy(made, backupPath()));
    }

    void createLogin() { m_install.createVidoraLogin(); }

private:
    static QStringList smallDatabase(const QString &name)
    {
        return {QStringLiteral("CREATE DATABASE [") + name + QStringLiteral("]"), QStringLiteral("USE [") + name + QStringLiteral("]"),
                QStringLiteral("CREATE TABLE Marcas (CodMar int, Descri varchar(30))"),
                QStringLiteral("INSERT INTO Marcas VALUES (7, 'ACME')")};
    }

    static db::testing::InstallationOptions options(const QString &browseAddress)
    {
        db::testing::InstallationOptions options;
        options.productDatabase = false;
        options.password = newPassword();
        options.browseAddress = browseAddress;
        return options;
    }

    db::testing::TestInstallation m_install;

public:
    QString password;
};

// A SQL Server Browser stand-in on 127.0.0.1: answers one request with the datagrams given.
class DiscoveryResponder {
public:
    explicit DiscoveryResponder(QList<QByteArray> answers) : m_answers(std::move(answers))
    {
        m_socket = ::socket(AF_INET, SOCK_DGRAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(m_socket, reinterpret_cast<sockaddr *>(&address), sizeof address);
        socklen_t length = sizeof address;
        ::getsockname(m_socket, reinterpret_cast<sockaddr *>(&address), &length);
        m_port = ntohs(address.sin_port);
        timeval timeout{5, 0};
        ::setsockopt(m_socket, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
        m_thread = std::thread([this] { serve(); });
    }
    ~DiscoveryResponder()
    {
        m_thread.join();
        ::close(m_socket);
    }
    quint16 port() const { return m_port; }
    bool asked() const { return m_asked; }

    // One SVR_RESP datagram for instances given as "SERVER\INSTANCE".
    static QByteArray response(const QStringList &instances)
    {
        QByteArray data;
        for (const QString &instance : instances) {
            const QStringList parts = instance.split(QLatin1Char('\\'));
            data += "ServerName;" + parts.at(0).toLatin1() + ";InstanceName;" + parts.value(1).toLatin1()
                + ";IsClustered;No;Version;16.0.1000.6;tcp;1433;;";
        }
        QByteArray datagram(1, char(0x05));
        datagram.append(char(data.size() & 0xFF));
        datagram.append(char((data.size() >> 8) & 0xFF));
        return datagram + data;
    }

private:
    void serve()
    {
        char buffer[512];
        sockaddr_in from{};
        socklen_t length = sizeof from;
        if (::recvfrom(m_socket, buffer, sizeof buffer, 0, reinterpret_cast<sockaddr *>(&from), &length) <= 0)
            return;
        m_asked = true;
        for (const QByteArray &answer : m_answers)
            ::sendto(m_socket, answer.constData(), size_t(answer.size()), 0, reinterpret_cast<sockaddr *>(&from), length);
    }

    QList<QByteArray> m_answers;
    int m_socket = -1;
    quint16 m_port = 0;
    std::atomic_bool m_asked{false};
    std::thread m_thread;
};

} // namespace quindartest
