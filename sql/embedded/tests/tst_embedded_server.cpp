// The server around the statements: logins, databases a login may open, #temp tables of one
// session, sessions working at once, the clock, and backups and restores that fail cleanly.
#include "fixture.h"
#include "sql/embedded/lrucache.h"
#include "sql/embedded/server.h"
#include "sql/sqlerror.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>
#include <sqlite3.h>
#include <thread>
#include <unistd.h>

using namespace fixture;

class TestEmbeddedServer : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void logins_data();
    void logins();
    void integratedSecurityIsTheFolderOwner();
    void folderIsClosedToOtherUsers();
    void rightsOfASqlLogin();
    void tempTablesBelongToTheirSession();
    void sessionsInsertAtOnce();
    void clockCanBeShifted();
    void defaultDateOrder();
    void restoreFailures_data();
    void restoreFailures();
    void backupAndRestoreOutsideTheFolder();
    void fileListColumns();
    void statementCacheIsBounded();
    void constraintNamesInAnOlderDatabase();

private:
    QString count(const QString &statement);
    std::unique_ptr<TestServer> m_server;
    std::unique_ptr<sql::Session> m_owner;
    QString m_password;
    QString m_otherPassword;
};

void TestEmbeddedServer::initTestCase()
{
    m_server = std::make_unique<TestServer>();
    m_owner = m_server->owner();
    m_password = newPassword();
    m_otherPassword = newPassword();
    m_owner->execute(QStringLiteral("CREATE LOGIN vidora WITH PASSWORD= '%1'").arg(m_password), {});
    m_owner->execute(QStringLiteral("CREATE LOGIN outro WITH PASSWORD= '%1'").arg(m_otherPassword), {});
    m_owner->execute(QStringLiteral(" CREATE USER vidora FOR LOGIN vidora"), {});
    m_owner->execute(QStringLiteral(" exec sp_addrolemember db_owner, vidora"), {});
    m_owner->execute(QStringLiteral("create table Contador (ide int identity, origem varchar(10))"), {});
}

QString TestEmbeddedServer::count(const QString &statement)
{
    return runQuery(*m_owner, statement);
}

void TestEmbeddedServer::logins_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password"); // "good", "other" or a literal wrong one
    QTest::addColumn<QString>("database");
    QTest::addColumn<QString>("outcome");
    QTest::newRow("right password") << "vidora" << "good" << "Pluvet" << "Pluvet|vidora";
    QTest::newRow("login name without regard to case") << "VIDORA" << "good" << "pluvet" << "Pluvet|vidora";
    QTest::newRow("wrong password") << "vidora" << "wrong" << "Pluvet" << "Msg 18456: Login failed for user 'vidora'.";
    QTest::newRow("password with other case") << "vidora" << "GOOD" << "Pluvet" << "Msg 18456: Login failed for user 'vidora'.";
    QTest::newRow("unknown login") << "ninguem" << "good" << "Pluvet" << "Msg 18456: Login failed for user 'ninguem'.";
    QTest::newRow("no login") << "" << "" << "Pluvet" << "Msg 18456: Login failed for user ''.";
    QTest::newRow("database missing") << "vidora" << "good" << "Nada"
                                      << "Msg 4060: Cannot open database \"Nada\" requested by the login. The login failed.";
    QTest::newRow("database without a user of the login") << "outro" << "other" << "Pluvet"
                                                          << "Msg 4060: Cannot open database \"Pluvet\" requested by the login. The login failed.";
    QTest::newRow("tempdb open to every login") << "outro" << "other" << "tempdb" << "tempdb|outro";
    QTest::newRow("default database") << "outro" << "other" << "" << "master|outro";
}

void TestEmbeddedServer::logins()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(QString, database);
    QFETCH(QString, outcome);
    QString pw = password;
    if (password == QLatin1String("good"))
        pw = m_password;
    else if (password == QLatin1String("GOOD"))
        pw = m_password.toUpper();
    else if (password == QLatin1String("other"))
        pw = m_otherPassword;
    try {
        auto session = m_server->login(user, pw, database);
        QCOMPARE(runQuery(*session, QStringLiteral("select db_name(), suser_sname()")), outcome);
    } catch (const sql::SqlError &e) {
        QCOMPARE(QStringLiteral("Msg %1: %2").arg(e.number()).arg(e.message()), outcome);
    }
}

void TestEmbeddedServer::integratedSecurityIsTheFolderOwner()
{
    if (geteuid() != 0)
        QSKIP("changing the folder's owner needs root");
    const QByteArray folder = QFile::encodeName(m_server->folder());
    QVERIFY(::chown(folder.constData(), 65534, 65534) == 0);
    QString message;
    try {
        m_server->owner();
    } catch (const sql::SqlError &e) {
        message = QStringLiteral("Msg %1: %2").arg(e.number()).arg(e.message());
    }
    QVERIFY(::chown(folder.constData(), 0, 0) == 0);
    QCOMPARE(message, QStringLiteral("Msg 18456: Login failed for user 'root'."));
}

void TestEmbeddedServer::folderIsClosedToOtherUsers()
{
    const QFileDevice::Permissions others = QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
    QCOMPARE(QFileInfo(m_server->folder()).permissions() & others, QFileDevice::Permissions());
}

void TestEmbeddedServer::rightsOfASqlLogin()
{
    auto outro = m_server->login(QStringLiteral("outro"), m_otherPassword, QStringLiteral("master"));
    QCOMPARE(runExecute(*outro, QStringLiteral("CREATE LOGIN x WITH PASSWORD = 'y'")),
             QStringLiteral("Msg 15247: User does not have permission to perform this action."));
    QCOMPARE(runExecute(*outro, QStringLiteral("USE Pluvet")),
             QStringLiteral("Msg 916: The server principal \"outro\" is not able to access the database \"Pluvet\" under the current security context."));
    QCOMPARE(runQuery(*outro, QStringLiteral("select count(*) from Pluvet.dbo.Marcas")),
             QStringLiteral("Msg 916: The server principal \"outro\" is not able to access the database \"Pluvet\" under the current security context."));
    auto vidora = m_server->login(QStringLiteral("vidora"), m_password, QStringLiteral("Pluvet"));
    QCOMPARE(runExecute(*vidora, QStringLiteral("create table Propria (a int)")), QStringLiteral("-1"));
    QCOMPARE(runExecute(*vidora, QStringLiteral("drop table Propria")), QStringLiteral("-1"));
    QCOMPARE(runExecute(*vidora, QStringLiteral(" EXEC sys.sp_addsrvrolemember @loginame = N'vidora', @rolename = N'sysadmin'")),
             QStringLiteral("Msg 15247: User does not have permission to perform this action."));
}

void TestEmbeddedServer::tempTablesBelongToTheirSession()
{
    auto a = m_server->owner();
    auto b = m_server->owner();
    QCOMPARE(runExecute(*a, QStringLiteral("create table #t (v varchar(10)); insert into #t values ('de a')")), QStringLiteral("1"));
    QCOMPARE(runQuery(*b, QStringLiteral("select * from #t")), QStringLiteral("Msg 208: Invalid object name '#t'."));
    QCOMPARE(runExecute(*b, QStringLiteral("create table #t (v varchar(10)); insert into #t values ('de b')")), QStringLiteral("1"));
    QCOMPARE(runQuery(*a, QStringLiteral("select * from #t")), QStringLiteral("de a"));
    QCOMPARE(runQuery(*b, QStringLiteral("Select count(*) from dbo.sysobjects obj Where obj.name='#t'")), QStringLiteral("0"));
    a.reset();
    auto c = m_server->owner();
    QCOMPARE(runQuery(*c, QStringLiteral("select * from #t")), QStringLiteral("Msg 208: Invalid object name '#t'."));
    QCOMPARE(runExecute(*c, QStringLiteral("create table #t (v varchar(10))")), QStringLiteral("-1"));
}

void TestEmbeddedServer::sessionsInsertAtOnce()
{
    const int perSession = 150;
    QStringList failures;
    std::mutex lock;
    auto work = [&](const QString &origin) {
        try {
            auto session = m_server->login(QStringLiteral("vidora"), m_password, QStringLiteral("Pluvet"));
            for (int i = 0; i < perSession; ++i)
                session->execute(QStringLiteral("insert into Contador (origem) values ('%1')").arg(origin), {});
        } catch (const sql::SqlError &e) {
            std::lock_guard<std::mutex> guard(lock);
            failures << e.message();
        }
    };
    std::thread first(work, QStringLiteral("um"));
    std::thread second(work, QStringLiteral("dois"));
    first.join();
    second.join();
    QVERIFY2(failures.isEmpty(), qPrintable(failures.join(QLatin1Char('\n'))));
    QCOMPARE(count(QStringLiteral("select count(*), count(distinct ide), max(ide) from Contador")), QStringLiteral("300|300|300"));
    QCOMPARE(count(QStringLiteral("select origem, count(*) from Contador group by origem order by origem")), QStringLiteral("dois|150;um|150"));
}

void TestEmbeddedServer::clockCanBeShifted()
{
    const qint64 shift = 40 * 86400;
    sql::embedded::Server::setClockOffset(m_server->folder(), shift);
    const QString shifted = count(QStringLiteral("select CONVERT(VARCHAR(8), GETDATE(), 112)"));
    sql::embedded::Server::setClockOffset(m_server->folder(), 0);
    const QString now = count(QStringLiteral("select CONVERT(VARCHAR(8), GETDATE(), 112)"));
    QCOMPARE(shifted, QDateTime::currentDateTime().addSecs(shift).toString(QStringLiteral("yyyyMMdd")));
    QCOMPARE(now, QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd")));
}

void TestEmbeddedServer::defaultDateOrder()
{
    sql::embedded::Server::setDefaultDateFormat(m_server->folder(), QStringLiteral("dmy"));
    auto dayFirst = m_server->owner();
    sql::embedded::Server::setDefaultDateFormat(m_server->folder(), QStringLiteral("mdy"));
    auto monthFirst = m_server->owner();
    QCOMPARE(runQuery(*dayFirst, QStringLiteral("select CONVERT(VARCHAR(8), CAST('02/01/2026' AS datetime), 112)")), QStringLiteral("20260102"));
    QCOMPARE(runQuery(*monthFirst, QStringLiteral("select CONVERT(VARCHAR(8), CAST('02/01/2026' AS datetime), 112)")), QStringLiteral("20260201"));
}

void TestEmbeddedServer::restoreFailures_data()
{
    QTest::addColumn<QString>("backup"); // "good", "missing" or "damaged"
    QTest::addColumn<QString>("dataTarget");
    QTest::addColumn<QString>("logical");
    QTest::addColumn<QString>("message");
    QTest::newRow("backup missing") << "missing" << "$DIR/x.mdf" << "Pluvet"
                                    << "Msg 3201: Cannot open backup device '$BAK'. Operating system error 2(The system cannot find the file specified.).\nRESTORE DATABASE is terminating abnormally.";
    QTest::newRow("backup damaged") << "damaged" << "$DIR/x.mdf" << "Pluvet"
                                    << "Msg 3241: The media family on device '$BAK' is incorrectly formed. SQL Server cannot process this media family.\nRESTORE DATABASE is terminating abnormally.";
    QTest::newRow("folder missing") << "good" << "$DIR/nada/x.mdf" << "Pluvet"
                                    << "Msg 5133: Directory lookup for the file \"$DIR/nada/x.mdf\" failed with the operating system error 2(The system cannot find the file specified.).\n"
                                       "File 'Pluvet' cannot be restored to '$DIR/nada/x.mdf'. Use WITH MOVE to identify a valid location for the file.\n"
                                       "Problems were identified while planning for the RESTORE statement. Previous messages provide details.\n"
                                       "RESTORE DATABASE is terminating abnormally.";
    QTest::newRow("data file already there") << "good" << "$DIR/existente.mdf" << "Pluvet"
                                             << "Msg 3142: File \"Pluvet\" cannot be restored over the existing \"$DIR/existente.mdf\". Reissue the RESTORE statement using WITH REPLACE to overwrite pre-existing files, or WITH MOVE to identify an alternate location.\n"
                                                "Problems were identified while planning for the RESTORE statement. Previous messages provide details.\n"
                                                "RESTORE DATABASE is terminating abnormally.";
    QTest::newRow("unknown logical name") << "good" << "$DIR/x.mdf" << "Outro"
                                          << "Msg 3234: Logical file 'Outro' is not part of database 'Novo'. Use RESTORE FILELISTONLY to list the logical file names.\nRESTORE DATABASE is terminating abnormally.";
}

void TestEmbeddedServer::restoreFailures()
{
    QFETCH(QString, backup);
    QFETCH(QString, dataTarget);
    QFETCH(QString, logical);
    QFETCH(QString, message);
    const QString dir = m_server->dir.path();
    const QString bak = dir + QStringLiteral("/restore-") + backup + QStringLiteral(".bak");
    if (backup == QLatin1String("good"))
        sql::embedded::Server::backupDatabase(m_server->folder(), QStringLiteral("Pluvet"), bak);
    if (backup == QLatin1String("damaged")) {
        QFile f(bak);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
    }
    dataTarget.replace(QLatin1String("$DIR"), dir);
    message.replace(QLatin1String("$DIR"), dir).replace(QLatin1String("$BAK"), bak);
    const bool existing = dataTarget.endsWith(QLatin1String("existente.mdf"));
    if (existing) {
        QFile f(dataTarget);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("do not touch");
    }
    const QString before = count(QStringLiteral("select count(*) from master.dbo.sysdatabases"));
    QCOMPARE(runExecute(*m_owner, QStringLiteral("RESTORE DATABASE [Novo] FROM DISK = '%1' WITH RECOVERY, MOVE '%2' TO '%3', MOVE 'Pluvet_log' TO '%4/x_log.ldf'")
                                      .arg(bak, logical, dataTarget, dir)),
             message);
    QCOMPARE(count(QStringLiteral("select count(*) from master.dbo.sysdatabases")), before);
    if (existing) {
        QFile f(dataTarget);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("do not touch"));
    } else {
        QVERIFY(!QFile::exists(dataTarget));
    }
}

void TestEmbeddedServer::backupAndRestoreOutsideTheFolder()
{
    const QString dir = m_server->dir.path();
    QVERIFY(QDir(dir).mkpath(QStringLiteral("fora")));
    m_owner->execute(QStringLiteral("insert into Marcas (CodMar, Descri) values ('X1', 'COPIADA')"), {});
    QCOMPARE(runExecute(*m_owner, QStringLiteral("BACKUP DATABASE [Pluvet] TO DISK = '%1/copia.bak'").arg(dir)), QStringLiteral("-1"));
    QCOMPARE(runExecute(*m_owner, QStringLiteral("RESTORE DATABASE [Copia] FROM DISK = '%1/copia.bak' WITH RECOVERY, MOVE 'Pluvet' TO '%1/fora/Copia.mdf', MOVE 'Pluvet_log' TO '%1/fora/Copia_log.ldf'").arg(dir)),
             QStringLiteral("-1"));
    QVERIFY(QFile::exists(dir + QStringLiteral("/fora/Copia.mdf")));
    auto vidora = m_server->login(QStringLiteral("vidora"), m_password, QStringLiteral("Copia"));
    QCOMPARE(runQuery(*vidora, QStringLiteral("select Descri from Marcas where CodMar = 'x1'")), QStringLiteral("COPIADA"));
    QCOMPARE(runQuery(*m_owner, QStringLiteral("SELECT name FROM master.dbo.sysdatabases WHERE name = 'copia'")), QStringLiteral("Copia"));
}

void TestEmbeddedServer::fileListColumns()
{
    const QString bak = m_server->dir.path() + QStringLiteral("/lista.bak");
    sql::embedded::Server::backupDatabase(m_server->folder(), QStringLiteral("Pluvet"), bak);
    const sql::RecordSet list = m_owner->query(QStringLiteral("RESTORE FILELISTONLY FROM disk='%1'").arg(bak), {});
    QStringList names;
    for (const sql::Field &f : list.fields())
        names << f.name;
    QCOMPARE(names.join(QLatin1Char(',')),
             QStringLiteral("LogicalName,PhysicalName,Type,FileGroupName,Size,MaxSize,FileID,CreateLSN,DropLSN,UniqueID,ReadOnlyLSN,ReadWriteLSN,"
                            "BackupSizeInBytes,SourceBlockSize,FileGroupID,LogGroupGUID,DifferentialBaseLSN,DifferentialBaseGUID,IsReadOnly,"
                            "IsPresent,TDEThumbprint,SnapshotURL"));
    QCOMPARE(list.rowCount(), 2);
    QCOMPARE(list.value(0, 0).toString(), QStringLiteral("Pluvet"));
    QCOMPARE(list.value(0, 2).toString(), QStringLiteral("D"));
    QCOMPARE(list.value(1, 0).toString(), QStringLiteral("Pluvet_log"));
    QCOMPARE(list.value(1, 2).toString(), QStringLiteral("L"));
}

void TestEmbeddedServer::statementCacheIsBounded()
{
    sql::embedded::LruCache<int> cache(3, 10);
    cache.insert(QStringLiteral("a"), 1);
    cache.insert(QStringLiteral("b"), 2);
    cache.insert(QStringLiteral("c"), 3);
    QVERIFY(cache.find(QStringLiteral("a"))); // a is now the most recently used
    cache.insert(QStringLiteral("d"), 4);      // b, the least recently used, goes
    QVERIFY(!cache.find(QStringLiteral("b")));
    QCOMPARE(*cache.find(QStringLiteral("a")), 1);
    QCOMPARE(cache.size(), 3);
    cache.insert(QStringLiteral("eeeeeeeee"), 5); // 9 characters: only a and this one fit in 10
    QCOMPARE(cache.size(), 2);
    QVERIFY(cache.find(QStringLiteral("a")) && cache.find(QStringLiteral("eeeeeeeee")));
    cache.insert(QStringLiteral("fffffffffff"), 6); // longer than the whole budget: not kept
    QVERIFY(!cache.find(QStringLiteral("fffffffffff")));
    cache.insert(QStringLiteral("a"), 7);
    QCOMPARE(*cache.find(QStringLiteral("a")), 7);

    // A session running many different statements still answers the early ones after they left
    // its cache, and an old statement sees a table made again with other columns.
    auto session = m_server->owner();
    session->execute(QStringLiteral("create table #Muitos (n int)"), {});
    for (int i = 0; i < 600; ++i)
        session->execute(QStringLiteral("insert into #Muitos (n) values (%1)").arg(i), {});
    QCOMPARE(runQuery(*session, QStringLiteral("select count(*), sum(n) from #Muitos")), QStringLiteral("600|179700"));
    session->execute(QStringLiteral("insert into #Muitos (n) values (0)"), {});
    QCOMPARE(runQuery(*session, QStringLiteral("select count(*), sum(n) from #Muitos")), QStringLiteral("601|179700"));
    session->execute(QStringLiteral("drop table #Muitos; create table #Muitos (n varchar(5))"), {});
    QCOMPARE(runExecute(*session, QStringLiteral("insert into #Muitos (n) values (0)")), QStringLiteral("1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select n + 'x' from #Muitos")), QStringLiteral("0x"));
}

// A database file made before the engine kept the names of constraints has no table of them: it
// reads as holding none, and the first constraint given a name brings the table.
void TestEmbeddedServer::constraintNamesInAnOlderDatabase()
{
    TestServer server;
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open((server.folder() + QStringLiteral("/Pluvet.sqlite")).toUtf8().constData(), &db), SQLITE_OK);
    QCOMPARE(sqlite3_exec(db, "DROP TABLE __tsql_constraints", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    auto session = server.owner();
    QCOMPARE(runQuery(*session, QStringLiteral("select count(*) from sysobjects where name = 'tbParametroSistema'")), QStringLiteral("1"));
    QCOMPARE(runQuery(*session, QStringLiteral("select OBJECT_ID('UQ_Antigo'), case when OBJECT_ID('tbParametroSistema') is null then 0 else 1 end")),
             QStringLiteral("NULL|1"));
    QVERIFY(runExecute(*session, QStringLiteral("create table Antigo1 (a int unique); insert into Antigo1 values (1); insert into Antigo1 values (1)"))
                .startsWith(QLatin1String("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_Antigo1_a'.")));
    QVERIFY(runExecute(*session, QStringLiteral("create table Antigo2 (a int constraint UQ_Antigo unique); insert into Antigo2 values (1); insert into Antigo2 values (1)"))
                .startsWith(QLatin1String("Msg 2627: Violation of UNIQUE KEY constraint 'UQ_Antigo'.")));
    QCOMPARE(runQuery(*session, QStringLiteral("select xtype from sysobjects where name = 'UQ_Antigo'")), QStringLiteral("UQ"));
}

QTEST_GUILESS_MAIN(TestEmbeddedServer)
#include "tst_embedded_server.moc"
