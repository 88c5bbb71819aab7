#pragma once
// Quindar's set-up run without its window: the inputs, the connection to master and a sink for the
// numbered log lines and the progress bar go in; the database, the login vidora, config.ini and the
// data source VIDORA come out. The window (mainquindar.h) only reads its controls and shows what
// the sink receives.
#include "platform/sqlserverbrowser.h"
#include "sql/sqlerror.h"

#include <QString>
#include <QStringList>

namespace sql {
class Connection;
}

namespace quindar {

// The values of one run, as the window's inputs hold them.
struct SetupInputs {
    QString servidor; // the SQL Server, as typed or picked
    QString backup;   // full path of the backup file
    QString caminho;  // folder for the data and log files
    QString arquivo;  // database name, also the base of its file names
};

// Where a run reports what it does.
class SetupLog {
public:
    virtual ~SetupLog();
    // One line added at the end of the log.
    virtual void ExibeMensagem(const QString &line) = 0;
    // The progress bar changed: shown or hidden, and its position in 0..100.
    virtual void progressChanged(bool visible, int position) = 0;
};

// The progress bar's rules: range 0 to 100, step 10; a step past the end starts over from the
// beginning, as the Windows progress bar does.
struct SetupProgress {
    static constexpr int minimum = 0;
    static constexpr int maximum = 100;
    static constexpr int step = 10;
    bool visible = false;
    int position = 0;
    void stepIt();
};

class QuindarSetup {
public:
    // programFolder: where config.ini is written. The connection is the window's: it stays open
    // from run to run.
    QuindarSetup(sql::Connection &connection, const QString &programFolder, SetupLog &log);

    // The whole run. Returns normally when the run reached its last line (also after the
    // missing-backup box); any failure after the connection propagates with the server's message,
    // leaving the log and the bar where the failure found them.
    void Executa(const SetupInputs &inputs);

    // The logical names of the backup's first two files (RESTORE FILELISTONLY); a list without
    // rows keeps the names as they were.
    void BuscaNomesLogicos(const QString &backup);
    // Server and Database of section Conexao of config.ini; every other line stays.
    void GravaConfigIni(const QString &servidor, const QString &banco);
    // The data source VIDORA. Never throws: a data source that cannot be written is left as it is.
    static void ConfiguraODBC(const QString &servidor, const QString &banco);

    static QString dataFilePath(const SetupInputs &inputs);
    static QString logFilePath(const SetupInputs &inputs);

    QString NomeLogicoDados;
    QString NomeLogicoLog;
    int Passo = 0;
    const SetupProgress &progress() const { return m_progress; }

private:
    void Loga(const QString &text);
    void connect(const QString &servidor);
    void createLogin(const QString &banco);
    void setBar(bool visible, int position);
    void stepBar();

    sql::Connection &m_connection;
    QString m_programFolder;
    SetupLog &m_log;
    SetupProgress m_progress;
};

// The error with every occurrence of the password (as given or as its quoted literal) replaced by
// "****", for a server that echoes the refused statement.
sql::SqlError withoutPassword(const sql::SqlError &error, const QString &senha);

// The text without any of the characters of `characters`; the others keep their order.
QString RemoveCaracter(const QString &text, const QString &characters);

// The SQL Servers that answer discovery at the options' address (rows of kind 1 with a name, in
// the order they came, duplicates kept), then "(embedded)" when the installation has an embedded
// server. Throws platform::InstallationError when the installation settings cannot be read.
QStringList ListaServidoresSQL(const platform::BrowseOptions &options);

// The name that stands for the installation's embedded server.
QString embeddedServerName();

// The defaults of the window's inputs for a program folder.
QString defaultBackupPath(const QString &programFolder);
QString defaultDataFolder(const QString &programFolder);
QString defaultDatabaseName();

} // namespace quindar
