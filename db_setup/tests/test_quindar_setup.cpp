// The set-up run without its window, on the embedded engine: the logs and bar steps of each road,
// the statements' quoting, the logical file names, failures and what a second run finds.
#include "db_setup/quindarsetup.h"
#include "db_setup/setupsql.h"
#include "platform/dialogs.h"
#include "platform/odbcsources.h"
#include "platform/textfile.h"
#include "platform/tests/withoutroot.h"
#include "quindarfixture.h"
#include "sql/connectionstring.h"
#include "sql/sqlerror.h"

#include <QFile>
#include <QTest>

#include <cstring>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace quindartest;
using namespace Qt::StringLiterals;

namespace {

// What a run shows, in the order shown: log lines as they are, bar changes as "[position]" or
// "[hidden]".
class Trace : public quindar::SetupLog {
public:
    void ExibeMensagem(const QString &line) override { events.append(line); }
    void progressChanged(bool visible, int position) override
    {
        events.append(visible ? QStringLiteral("[%1]").arg(position) : QStringLiteral("[hidden]"));
    }
    QStringList lines() const
    {
        QStringList result;
        for (const QString &event : events)
            if (!event.startsWith(QLatin1Char('[')))
                result.append(event);
        return result;
    }
    QStringList events;
};

quindar::SetupInputs inputsFor(const Installation &installation, const QString &database = QStringLiteral("Pluvet"))
{
    return {QStringLiteral("(embedded)"), installation.backupPath(), installation.dataFolder(), database};
}

QString readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? platform::fromCp1252(file.readAll()) : QString();
}

void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

// Edits the file list of a backup (the engine keeps it in a table of the backup file).
void setBackupFiles(const QString &backup, const QStringList &logicalNames)
{
    sqlite3 *db = nullptr;
    QCOMPARE(sqlite3_open(QFile::encodeName(backup).constData(), &db), SQLITE_OK);
    QString script = QStringLiteral("DELETE FROM __tsql_backup;");
    for (int i = 0; i < logicalNames.size(); ++i)
        script += QStringLiteral("INSERT INTO __tsql_backup VALUES ('%1', '/nowhere/%1.dat', '%2', %3);")
                      .arg(logicalNames.at(i), i == 1 ? QStringLiteral("L") : QStringLiteral("D"))
                      .arg(i + 1);
    char *error = nullptr;
    const int rc = sqlite3_exec(db, script.toUtf8().constData(), nullptr, nullptr, &error);
    sqlite3_free(error);
    sqlite3_close(db);
    QCOMPARE(rc, SQLITE_OK);
}

// What vidora sees when it logs in to the product database with the installation's password.
QString vidoraReads(const Installation &installation, const QString &database = QStringLiteral("Pluvet"))
{
    const auto quoted = [](QString value) { return u'"' + value.replace(u'"', u"\"\""_s) + u'"'; };
    sql::Connection vidora(u"Provider=SQLOLEDB.1;Persist Security Info=True;User ID=vidora;Initial Catalog="_s + quoted(database)
                           + u";Data Source=(embedded);Password="_s + quoted(installation.password));
    vidora.open();
    const sql::RecordSet rows = vidora.query(QStringLiteral("SELECT Descri FROM Marcas WHERE CodMar = 7"));
    return rows.isEmpty() ? QString() : rows.text(QStringLiteral("Descri"));
}

} // namespace

class TestQuindarSetup : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { requireTestOdbcFolder(); }
    void init() { m_dialogs.clear(); }

    void fiveRoads_data();
    void fiveRoads();
    void missingBackup();
    void secondRunFindsWhatTheFirstMade();
    void logicalFileNames_data();
    void logicalFileNames();
    void failingLoginStatementThenSecondRunSkipsLogin();
    void passwordNeverShown();
    void passwordRedactedFromServerMessages_data();
    void passwordRedactedFromServerMessages();
    void configIniKeepsOtherLines();
    void configIniCreatedWhenMissing();
    void configIniNotWritableStopsTheRun();
    void configIniWriteProtectedStopsTheRun();
    void dataSourceCreatedThenKept();
    void connectionFailureLeavesNoLine();
    void integratedSecurityIsTheServerFolderOwner();
    void failedRestoreThenSecondRunFinishes_data();
    void failedRestoreThenSecondRunFinishes();
    void strangeDatabaseNames_data();
    void strangeDatabaseNames();
    void statementsQuoteValues_data();
    void statementsQuoteValues();
    void connectionStringKeepsServerInside_data();
    void connectionStringKeepsServerInside();
    void removeCaracter_data();
    void removeCaracter();
    void progressWraps();

private:
    platform::ScriptedDialogService m_dialogs;
};

void TestQuindarSetup::fiveRoads_data()
{
    QTest::addColumn<bool>("databasePresent");
    QTest::addColumn<bool>("loginPresent");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("database and login present") << true << true << QStringList{
        u"[0]"_s, u"[10]"_s,
        u"1. Buscando Arquivo de Backup..."_s,
        u"2. Já Existe Banco Pluvet..."_s,
        u"3. Já Existe Usuário Vidora..."_s,
        u"4. Configurando Servidor e Banco Padrão..."_s,
        u"5. Configurando ODBC Padrão..."_s,
        u"[hidden]"_s,
        u"6. Fim da configuração MsSQL!!!"_s};

    QTest::newRow("database missing, login present") << false << true << QStringList{
        u"[0]"_s, u"[10]"_s,
        u"1. Buscando Arquivo de Backup..."_s,
        u"2. Restaurando Backup..."_s,
        u"[20]"_s,
        u"3. Backup Restaurado..."_s,
        u"4. Já Existe Usuário Vidora..."_s,
        u"5. Configurando Servidor e Banco Padrão..."_s,
        u"6. Configurando ODBC Padrão..."_s,
        u"[hidden]"_s,
        u"7. Fim da configuração MsSQL!!!"_s};

    QTest::newRow("database present, login missing") << true << false << QStringList{
        u"[0]"_s, u"[10]"_s,
        u"1. Buscando Arquivo de Backup..."_s,
        u"2. Já Existe Banco Pluvet..."_s,
        u"3. Criando usuário vidora..."_s, u"[20]"_s,
        u"[30]"_s, // USE has no line of its own
        u"4. Associando usuário VIDORA ao Login VIDORA..."_s, u"[40]"_s,
        u"5. Adicionando regra db_Owner..."_s, u"[50]"_s,
        u"6. Adicionado regra sysadmin..."_s, u"[60]"_s,
        u"7. Adicionado regra securityadmin..."_s, u"[70]"_s,
        u"8. Adicionado regra serveradmin..."_s, u"[80]"_s,
        u"9. Adicionado regra setupadmin..."_s, u"[90]"_s,
        u"10. Adicionado regra processadmin..."_s, u"[100]"_s,
        u"11. Adicionado regra diskadmin..."_s, u"[10]"_s, // past the end: the bar starts over
        u"12. Adicionado regra dbcreator..."_s, u"[20]"_s,
        u"13. Adicionado regra bulkadmin..."_s, u"[30]"_s,
        u"14. Vidora definido no Banco Pluvet..."_s,
        u"15. Configurando Servidor e Banco Padrão..."_s,
        u"16. Configurando ODBC Padrão..."_s,
        u"[hidden]"_s,
        u"17. Fim da configuração MsSQL!!!"_s};

    QTest::newRow("database and login missing") << false << false << QStringList{
        u"[0]"_s, u"[10]"_s,
        u"1. Buscando Arquivo de Backup..."_s,
        u"2. Restaurando Backup..."_s, u"[20]"_s,
        u"3. Backup Restaurado..."_s,
        u"4. Criando usuário vidora..."_s, u"[30]"_s,
        u"[40]"_s,
        u"5. Associando usuário VIDORA ao Login VIDORA..."_s, u"[50]"_s,
        u"6. Adicionando regra db_Owner..."_s, u"[60]"_s,
        u"7. Adicionado regra sysadmin..."_s, u"[70]"_s,
        u"8. Adicionado regra securityadmin..."_s, u"[80]"_s,
        u"9. Adicionado regra serveradmin..."_s, u"[90]"_s,
        u"10. Adicionado regra setupadmin..."_s, u"[100]"_s,
        u"11. Adicionado regra processadmin..."_s, u"[10]"_s,
        u"12. Adicionado regra diskadmin..."_s, u"[20]"_s,
        u"13. Adicionado regra dbcreator..."_s, u"[30]"_s,
        u"14. Adicionado regra bulkadmin..."_s, u"[40]"_s,
        u"15. Vidora definido no Banco Pluvet..."_s,
        u"16. Configurando Servidor e Banco Padrão..."_s,
        u"17. Configurando ODBC Padrão..."_s,
        u"[hidden]"_s,
        u"18. Fim da configuração MsSQL!!!"_s};
}

void TestQuindarSetup::fiveRoads()
{
    QFETCH(bool, databasePresent);
    QFETCH(bool, loginPresent);
    QFETCH(QStringList, expected);

    Installation installation;
    installation.createBackup();
    if (databasePresent)
        installation.createDatabase();
    if (loginPresent)
        installation.createLogin();
    if (loginPresent && databasePresent)
        asOwner({u"USE Pluvet"_s, u"CREATE USER vidora FOR LOGIN vidora"_s, u"exec sp_addrolemember db_owner, vidora"_s});

    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.Executa(inputsFor(installation));

    QCOMPARE(trace.events, expected);
    QVERIFY(m_dialogs.requests().isEmpty());
    QVERIFY(!setup.progress().visible);
    QCOMPARE(setup.progress().position, 0);
    if (!databasePresent)
        QVERIFY(QFile::exists(installation.dataFolder() + u"/Pluvet.mdf"_s));
    // The product database answers vidora, with the password of the installation settings (a
    // login found already is left as it is, without a user in a restored database).
    if (!loginPresent || databasePresent)
        QCOMPARE(vidoraReads(installation), u"ACME"_s);
}

void TestQuindarSetup::missingBackup()
{
    Installation installation;
    const auto serverBefore = platform::OdbcDataSources::value(u"VIDORA"_s, u"Server"_s);
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    quindar::SetupInputs inputs = inputsFor(installation);
    inputs.backup = installation.root() + u"/Outro/\"Pluvet\".BAK"_s;
    setup.Executa(inputs);

    QCOMPARE(trace.events, (QStringList{u"[0]"_s, u"[10]"_s, u"1. Buscando Arquivo de Backup..."_s,
                                        u"2. Fim da configuração MsSQL!!!"_s}));
    QCOMPARE(m_dialogs.requests().size(), 1);
    const platform::MessageRequest box = m_dialogs.requests().constFirst();
    QCOMPARE(box.style, platform::MessageStyle::MessageDialog);
    QCOMPARE(box.icon, platform::MessageIcon::Error);
    QCOMPARE(box.buttons, unsigned(platform::MessageButton::Cancel));
    // The path as typed; the folder named is always DB.
    QCOMPARE(box.text, u"Arquivo "_s + inputs.backup + u" não foi localizado na pasta DB"_s);
    QVERIFY(setup.progress().visible);
    QCOMPARE(setup.progress().position, 10);
    QVERIFY(!databaseExists(u"Pluvet"_s));
    QVERIFY(!QFile::exists(installation.configPath()));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), serverBefore);
}

void TestQuindarSetup::secondRunFindsWhatTheFirstMade()
{
    Installation installation;
    installation.createBackup();
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.Executa(inputsFor(installation));
    QCOMPARE(trace.lines().size(), 18);

    trace.events.clear();
    setup.Executa(inputsFor(installation));
    QCOMPARE(trace.lines(), (QStringList{u"1. Buscando Arquivo de Backup..."_s, u"2. Já Existe Banco Pluvet..."_s,
                                         u"3. Já Existe Usuário Vidora..."_s, u"4. Configurando Servidor e Banco Padrão..."_s,
                                         u"5. Configurando ODBC Padrão..."_s, u"6. Fim da configuração MsSQL!!!"_s}));
    QCOMPARE(setup.Passo, 7);
}

void TestQuindarSetup::logicalFileNames_data()
{
    QTest::addColumn<QStringList>("listed");
    QTest::addColumn<QString>("dados");
    QTest::addColumn<QString>("log");
    QTest::newRow("one file: both moves name it") << QStringList{u"Unico"_s} << u"Unico"_s << u"Unico"_s;
    QTest::newRow("two files") << QStringList{u"Dados"_s, u"Dados_log"_s} << u"Dados"_s << u"Dados_log"_s;
    QTest::newRow("three files: the third is not read") << QStringList{u"Primeiro"_s, u"Segundo"_s, u"Terceiro"_s}
                                                        << u"Primeiro"_s << u"Segundo"_s;
}

void TestQuindarSetup::logicalFileNames()
{
    QFETCH(QStringList, listed);
    QFETCH(QString, dados);
    QFETCH(QString, log);

    Installation installation;
    installation.createBackup();
    setBackupFiles(installation.backupPath(), listed);
    sql::Connection connection(quindar::conexaoMaster(u"(embedded)"_s));
    connection.open();
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.NomeLogicoDados = u"antes"_s;
    setup.NomeLogicoLog = u"antes_log"_s;
    setup.BuscaNomesLogicos(installation.backupPath());
    QCOMPARE(setup.NomeLogicoDados, dados);
    QCOMPARE(setup.NomeLogicoLog, log);
}

void TestQuindarSetup::failingLoginStatementThenSecondRunSkipsLogin()
{
    Installation installation;
    installation.createBackup();
    installation.createDatabase();
    // A database user vidora that belongs to another login: CREATE USER fails after CREATE LOGIN.
    asOwner({u"CREATE LOGIN outro WITH PASSWORD = '"_s + newPassword().remove(QLatin1Char('\'')) + u"'"_s,
             u"USE Pluvet"_s, u"CREATE USER vidora FOR LOGIN outro"_s});

    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    try {
        setup.Executa(inputsFor(installation));
        QFAIL("CREATE USER should have failed");
    } catch (const sql::SqlError &error) {
        QVERIFY2(error.message().contains(u"already exists"_s), qPrintable(error.message()));
    }
    QCOMPARE(trace.events, (QStringList{u"[0]"_s, u"[10]"_s, u"1. Buscando Arquivo de Backup..."_s,
                                        u"2. Já Existe Banco Pluvet..."_s, u"3. Criando usuário vidora..."_s, u"[20]"_s,
                                        u"[30]"_s, u"4. Associando usuário VIDORA ao Login VIDORA..."_s}));
    QVERIFY(setup.progress().visible);
    QVERIFY(!QFile::exists(installation.configPath()));

    // The login was made before the failure: the next run finds it and skips all twelve.
    trace.events.clear();
    setup.Executa(inputsFor(installation));
    QCOMPARE(trace.lines(), (QStringList{u"1. Buscando Arquivo de Backup..."_s, u"2. Já Existe Banco Pluvet..."_s,
                                         u"3. Já Existe Usuário Vidora..."_s, u"4. Configurando Servidor e Banco Padrão..."_s,
                                         u"5. Configurando ODBC Padrão..."_s, u"6. Fim da configuração MsSQL!!!"_s}));
    // Bar: shown where the failed run left it (30), one step, then hidden at the end.
    QCOMPARE(trace.events.mid(0, 2), (QStringList{u"[30]"_s, u"[40]"_s}));
}

void TestQuindarSetup::passwordNeverShown()
{
    Installation installation;
    installation.createBackup();
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.Executa(inputsFor(installation));
    const QString everything = trace.events.join(QLatin1Char('\n'));
    QVERIFY(!everything.contains(installation.password));
    QVERIFY(!readAll(installation.configPath()).contains(installation.password));
}

void TestQuindarSetup::passwordRedactedFromServerMessages_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("echoed as given") << u"Bad password 'Ab1'x' here"_s << u"Bad password '****' here"_s;
    QTest::newRow("echoed as its literal") << u"near 'Ab1''x'"_s << u"near '****'"_s;
    QTest::newRow("not echoed") << u"Password validation failed."_s << u"Password validation failed."_s;
}

void TestQuindarSetup::passwordRedactedFromServerMessages()
{
    QFETCH(QString, message);
    QFETCH(QString, shown);
    const sql::SqlError redacted = quindar::withoutPassword(sql::SqlError(message, 15118), u"Ab1'x"_s);
    QCOMPARE(redacted.message(), shown);
    QCOMPARE(redacted.number(), 15118);
}

void TestQuindarSetup::configIniKeepsOtherLines()
{
    Installation installation;
    installation.createBackup();
    QDir().mkpath(installation.programFolder());
    writeAll(installation.configPath(), "[Conexao]\r\nServer=ANTIGO\r\nPassword=1\r\n; the data source\r\nODBC=VIDORA\r\n"
                                        "Database=Velho\r\nTI=3\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n");
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.Executa(inputsFor(installation));
    QFile file(installation.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Conexao]\r\nServer=(embedded)\r\nPassword=1\r\n; the data source\r\nODBC=VIDORA\r\n"
                                        "Database=Pluvet\r\nTI=3\r\n[REDE]\r\nSELECIONACOMPUTADOR=1\r\n"));
}

void TestQuindarSetup::configIniCreatedWhenMissing()
{
    Installation installation;
    QDir().mkpath(installation.programFolder());
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.GravaConfigIni(u"LOJA\\SQL"_s, u"Pluvet"_s);
    QFile file(installation.configPath());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), QByteArray("[Conexao]\r\nServer=LOJA\\SQL\r\nDatabase=Pluvet\r\n"));
}

void TestQuindarSetup::configIniNotWritableStopsTheRun()
{
    Installation installation;
    installation.createBackup();
    installation.createDatabase();
    installation.createLogin();
    QVERIFY(QDir().mkpath(installation.configPath())); // a folder where the file should be
    platform::OdbcDataSources::setValue(u"VIDORA"_s, u"Server"_s, u"ANTES"_s);

    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    try {
        setup.Executa(inputsFor(installation));
        QFAIL("config.ini should not be writable");
    } catch (const platform::FileError &error) {
        QVERIFY2(error.message().contains(u"config.ini"_s), qPrintable(error.message()));
    }
    QCOMPARE(trace.lines().constLast(), u"3. Já Existe Usuário Vidora..."_s);
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), std::optional<QString>(u"ANTES"_s));
}

void TestQuindarSetup::configIniWriteProtectedStopsTheRun()
{
    // As a user without root, whose write-protected config.ini its folder would let be replaced.
    // The child sends back, as its error, the run's error, its last line and what became of the file.
    const QByteArray before = "[Conexao]\r\nServer=SERVIDOR-ANTIGO\r\nDatabase=Pluvet\r\n";
    const auto run = platform::testing::runWithoutRoot([](const QString &) {}, [&](const QString &) {
        Installation installation;
        installation.createDatabase();
        installation.createLogin();
        writeAll(installation.backupPath(), "a backup the run need not restore");
        writeAll(installation.configPath(), before);
        ::chmod(QFile::encodeName(installation.configPath()).constData(), 0444);

        sql::Connection connection;
        Trace trace;
        quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
        QString error = u"no error"_s;
        try {
            setup.Executa(inputsFor(installation));
        } catch (const platform::FileError &e) {
            error = e.message().replace(installation.programFolder(), u"<Quindar>"_s);
        }
        struct stat info {};
        ::stat(QFile::encodeName(installation.configPath()).constData(), &info);
        QFile config(installation.configPath());
        const bool kept = config.open(QIODevice::ReadOnly) && config.readAll() == before && (info.st_mode & 07777) == 0444;
        throw platform::Error(QStringList{error, trace.lines().value(trace.lines().size() - 1), kept ? u"kept"_s : u"changed"_s}
                                  .join(u'\n'));
    });
    if (!run.skipped.isEmpty())
        QSKIP(qPrintable(run.skipped));
    QVERIFY2(run.broken.isEmpty(), qPrintable(run.broken));
    QCOMPARE(run.error.split(u'\n'),
             (QStringList{u"Cannot write the file <Quindar>/config.ini: "_s + QString::fromLocal8Bit(std::strerror(EACCES)),
                          u"3. Já Existe Usuário Vidora..."_s, u"kept"_s}));
}

void TestQuindarSetup::dataSourceCreatedThenKept()
{
    // A data source that is not there gets all four values.
    const QString odbcIni = qEnvironmentVariable("ODBCSYSINI") + u"/odbc.ini"_s;
    QFile::remove(odbcIni);
    QVERIFY(!platform::OdbcDataSources::exists(u"VIDORA"_s));
    quindar::QuindarSetup::ConfiguraODBC(u"(embedded)"_s, u"Pluvet"_s);
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Pluvet"_s));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), std::optional<QString>(u"(embedded)"_s));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Driver"_s),
             std::optional<QString>(platform::OdbcDataSources::sqlServerDriverName()));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Lastuser"_s), std::optional<QString>(u"vidora"_s));
    QVERIFY(!platform::OdbcDataSources::listed().contains(u"VIDORA"_s));

    // One that is there keeps its driver and last user, whatever they are.
    platform::OdbcDataSources::setValue(u"VIDORA"_s, u"Driver"_s, u"OutroDriver"_s);
    platform::OdbcDataSources::setValue(u"VIDORA"_s, u"Lastuser"_s, u"joana"_s);
    quindar::QuindarSetup::ConfiguraODBC(u"LOJA2"_s, u"Filial"_s);
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Database"_s), std::optional<QString>(u"Filial"_s));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Server"_s), std::optional<QString>(u"LOJA2"_s));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Driver"_s), std::optional<QString>(u"OutroDriver"_s));
    QCOMPARE(platform::OdbcDataSources::value(u"VIDORA"_s, u"Lastuser"_s), std::optional<QString>(u"joana"_s));
}

void TestQuindarSetup::connectionFailureLeavesNoLine()
{
    Installation installation;
    installation.createBackup();
    QVERIFY(QDir(installation.serverFolder()).removeRecursively());
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    QVERIFY_THROWS_EXCEPTION(sql::SqlError, setup.Executa(inputsFor(installation)));
    QVERIFY(trace.events.isEmpty());
    QVERIFY(!setup.progress().visible);
}

void TestQuindarSetup::integratedSecurityIsTheServerFolderOwner()
{
    if (::geteuid() != 0)
        QSKIP("needs to hand the server folder to another user");
    Installation installation;
    installation.createBackup();
    QCOMPARE(::chown(QFile::encodeName(installation.serverFolder()).constData(), 65534, 65534), 0);
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    try {
        setup.Executa(inputsFor(installation));
        QFAIL("only the server folder's owner logs in with integrated security");
    } catch (const sql::SqlError &error) {
        QCOMPARE(error.number(), 18456);
    }
    QVERIFY(trace.events.isEmpty());
}

void TestQuindarSetup::failedRestoreThenSecondRunFinishes_data()
{
    QTest::addColumn<QString>("fault");
    QTest::addColumn<QStringList>("lines");
    QTest::newRow("damaged backup") << u"damaged backup"_s << QStringList{u"1. Buscando Arquivo de Backup..."_s};
    QTest::newRow("data folder missing") << u"data folder missing"_s
                                         << QStringList{u"1. Buscando Arquivo de Backup..."_s, u"2. Restaurando Backup..."_s};
}

void TestQuindarSetup::failedRestoreThenSecondRunFinishes()
{
    QFETCH(QString, fault);
    QFETCH(QStringList, lines);
    Installation installation;
    installation.createBackup();
    quindar::SetupInputs inputs = inputsFor(installation);
    const QString goodBackup = installation.backupPath() + u".good"_s;
    QVERIFY(QFile::rename(installation.backupPath(), goodBackup));
    if (fault == u"damaged backup"_s) {
        writeAll(installation.backupPath(), QByteArray(4096, 'x'));
    } else {
        QVERIFY(QFile::copy(goodBackup, installation.backupPath()));
        inputs.caminho = installation.root() + u"/Dados"_s;
    }

    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    QVERIFY_THROWS_EXCEPTION(sql::SqlError, setup.Executa(inputs));
    QCOMPARE(trace.lines(), lines);
    QVERIFY(!databaseExists(u"Pluvet"_s));

    // Once the cause is mended, the same inputs run to the end.
    QFile::remove(installation.backupPath());
    QVERIFY(QFile::copy(goodBackup, installation.backupPath()));
    QDir().mkpath(inputs.caminho);
    trace.events.clear();
    setup.Executa(inputs);
    QCOMPARE(trace.lines().constLast(), u"18. Fim da configuração MsSQL!!!"_s);
    QCOMPARE(vidoraReads(installation), u"ACME"_s);
}

void TestQuindarSetup::strangeDatabaseNames_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("quote") << u"Plu'vet"_s;
    QTest::newRow("closing bracket") << u"Plu]vet"_s;
    QTest::newRow("blanks") << u"Loja Centro"_s;
    QTest::newRow("bracket and quote") << u"[x]'; DROP DATABASE master --"_s;
}

void TestQuindarSetup::strangeDatabaseNames()
{
    QFETCH(QString, name);
    Installation installation;
    installation.createBackup();
    sql::Connection connection;
    Trace trace;
    quindar::QuindarSetup setup(connection, installation.programFolder(), trace);
    setup.Executa(inputsFor(installation, name));
    QCOMPARE(trace.lines().constLast(), u"18. Fim da configuração MsSQL!!!"_s);
    QVERIFY(trace.lines().contains(u"15. Vidora definido no Banco "_s + name + u"..."_s));
    QVERIFY(databaseExists(name));
    QCOMPARE(vidoraReads(installation, name), u"ACME"_s);
}

void TestQuindarSetup::statementsQuoteValues_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");
    QTest::newRow("database lookup") << quindar::sqlProcuraBanco(u"O'Hara"_s)
                                     << u"SELECT name FROM master.dbo.sysdatabases WHERE name = 'O''Hara'"_s;
    QTest::newRow("file list") << quindar::sqlListaArquivos(u"/b/it's.BAK"_s)
                               << u"RESTORE FILELISTONLY FROM disk='/b/it''s.BAK'"_s;
    QTest::newRow("restore") << quindar::sqlRestauraBanco(u"a]b"_s, u"/b/x'.BAK"_s, u"D'"_s, u"/d/a]b.mdf"_s, u"L"_s, u"/d/a]b_log.ldf"_s)
                             << u"RESTORE DATABASE [a]]b] FROM DISK = '/b/x''.BAK' WITH RECOVERY, MOVE 'D''' TO '/d/a]b.mdf', "
                                "MOVE 'L' TO '/d/a]b_log.ldf'"_s;
    QTest::newRow("login lookup") << quindar::sqlProcuraLogin()
                                  << u"SELECT loginname FROM master.dbo.syslogins WHERE loginname='vidora'"_s;
    const QList<quindar::LoginStep> steps = quindar::loginSteps(u"p'w"_s, u"x]y"_s);
    QTest::newRow("create login") << steps.at(0).statement << u"CREATE LOGIN vidora WITH PASSWORD= 'p''w'"_s;
    QTest::newRow("use") << steps.at(1).statement << u"USE [x]]y]"_s;
    QTest::newRow("server role") << steps.at(11).statement
                                 << u" EXEC sys.sp_addsrvrolemember @loginame = N'vidora', @rolename = N'bulkadmin'"_s;
}

void TestQuindarSetup::statementsQuoteValues()
{
    QFETCH(QString, statement);
    QFETCH(QString, expected);
    QCOMPARE(statement, expected);
}

void TestQuindarSetup::connectionStringKeepsServerInside_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<QString>("dataSource");
    QTest::newRow("named instance") << u"LOJA\\SQLEXPRESS"_s << u"LOJA\\SQLEXPRESS"_s;
    QTest::newRow("empty") << QString() << QString();
    QTest::newRow("semicolon") << u"x;User ID=sa"_s << u"x;User ID=sa"_s;
    QTest::newRow("leading quote") << u"\"x"_s << u"\"x"_s;
}

void TestQuindarSetup::connectionStringKeepsServerInside()
{
    QFETCH(QString, server);
    QFETCH(QString, dataSource);
    const QString text = quindar::conexaoMaster(server);
    const sql::ConnectionSettings settings = sql::parseConnectionString(text);
    QCOMPARE(settings.dataSource, dataSource);
    QVERIFY(settings.integratedSecurity);
    QVERIFY(settings.userId.isEmpty());
    QCOMPARE(settings.initialCatalog, u"master"_s);
    QCOMPARE(settings.workstationId, quindar::workstationId());
    // On a SQL Server the user's own login is a trusted connection: no user name, no password.
    const QString freeTds = sql::toFreeTdsConnectionString(settings);
    QVERIFY2(freeTds.contains(u"Trusted_Connection={Yes}"_s), qPrintable(freeTds));
    QVERIFY(!freeTds.contains(u"UID="_s) && !freeTds.contains(u"PWD="_s));
    QVERIFY(freeTds.contains(u"WSID={QUINDAR}"_s));
    if (!server.contains(QLatin1Char(';')) && !server.startsWith(QLatin1Char('"')))
        QCOMPARE(text, u"Provider=SQLOLEDB.1;Integrated Security=SSPI;Persist Security Info=False;Initial Catalog=master;"
                       "Data Source="_s + server + u";Use Procedure for Prepare=1;Auto Translate=True;Packet Size=4096;"
                       "Workstation ID=QUINDAR;Use Encryption for Data=False;Tag with column collation when possible=False"_s);
}

void TestQuindarSetup::removeCaracter_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("characters");
    QTest::addColumn<QString>("expected");
    QTest::newRow("dots") << u"Plu.vet"_s << u"."_s << u"Pluvet"_s;
    QTest::newRow("quotes and dots") << u"\"a.b\".c"_s << u"\"."_s << u"abc"_s;
    QTest::newRow("empty") << QString() << u"."_s << QString();
    QTest::newRow("nothing to remove") << u"Pluvet"_s << u"\""_s << u"Pluvet"_s;
    QTest::newRow("accents kept") << u"São.Paulo"_s << u"."_s << u"SãoPaulo"_s;
}

void TestQuindarSetup::removeCaracter()
{
    QFETCH(QString, text);
    QFETCH(QString, characters);
    QFETCH(QString, expected);
    QCOMPARE(quindar::RemoveCaracter(text, characters), expected);
}

void TestQuindarSetup::progressWraps()
{
    quindar::SetupProgress bar;
    QList<int> positions;
    for (int i = 0; i < 14; ++i) {
        bar.stepIt();
        positions.append(bar.position);
    }
    QCOMPARE(positions, (QList<int>{10, 20, 30, 40, 50, 60, 70, 80, 90, 100, 10, 20, 30, 40}));
}

QTEST_GUILESS_MAIN(TestQuindarSetup)
#include "test_quindar_setup.moc"
