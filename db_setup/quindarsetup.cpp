/*
 * Runs the Quindar set-up. Executa connects to master and checks that the backup file exists. It
 * restores the database only when no database of that name exists, and creates the login vidora
 * only when it is missing. Then it writes config.ini and the data source VIDORA. Each step reports
 * through Loga, which numbers lines with Passo, and through setBar and stepBar, which keep
 * m_progress and pass it to the SetupLog sink. The SQL texts come from setupsql. The file also
 * holds helpers for the window: the server list, the input defaults, RemoveCaracter, and
 * withoutPassword.
 */
#include "db_setup/quindarsetup.h"

#include "db_setup/setupsql.h"
#include "platform/dialogs.h"
#include "platform/inifile.h"
#include "platform/installation.h"
#include "platform/odbcsources.h"
#include "platform/textfile.h"
#include "sql/connection.h"
#include "sql/sqlerror.h"

#include <QDir>
#include <QFileInfo>

namespace quindar {

namespace {

// The lines of the run's log that are not tied to a login statement.
const QString kBuscando = QStringLiteral(". Buscando Arquivo de Backup...");
const QString kRestaurando = QStringLiteral(". Restaurando Backup...");
const QString kRestaurado = QStringLiteral(". Backup Restaurado...");
const QString kUsuarioExiste = QStringLiteral(". Já Existe Usuário Vidora...");
const QString kConfigurandoServidor = QStringLiteral(". Configurando Servidor e Banco Padrão...");
const QString kConfigurandoOdbc = QStringLiteral(". Configurando ODBC Padrão...");
const QString kFim = QStringLiteral(". Fim da configuração MsSQL!!!");

QString bancoExiste(const QString &banco)
{
    return QStringLiteral(". Já Existe Banco ") + banco + QStringLiteral("...");
}

QString vidoraDefinido(const QString &banco)
{
    return QStringLiteral(". Vidora definido no Banco ") + banco + QStringLiteral("...");
}

QString backupAusente(const QString &backup)
{
    return QStringLiteral("Arquivo ") + backup + QStringLiteral(" não foi localizado na pasta DB");
}

const QString kDataSource = QStringLiteral("VIDORA");
const QString kSection = QStringLiteral("Conexao");

} // namespace

// The quoted form is replaced before the raw one. For the password x' the message holds x'';
// replacing x' first would leave ****' with a stray quote, while doubled-first gives ****. An
// empty password leaves the message as it is.
sql::SqlError withoutPassword(const sql::SqlError &error, const QString &senha)
{
    QString message = error.message();
    if (!senha.isEmpty()) {
        QString doubled = senha;
        doubled.replace(QLatin1Char('\''), QStringLiteral("''"));
        message.replace(doubled, QStringLiteral("****"));
        message.replace(senha, QStringLiteral("****"));
    }
    // Only the text changes; the server's error number is kept.
    return sql::SqlError(message, error.number());
}

SetupLog::~SetupLog() = default;

// The bar wraps instead of stopping. For example, 100 + 10 = 110 > 100 gives (110 - 0) % 100 + 0 =
// 10. Meanwhile 90 + 10 = 100 is not past the end and stays at 100.
void SetupProgress::stepIt()
{
    position += step;
    if (position > maximum)
        position = (position - minimum) % (maximum - minimum) + minimum;
}

QuindarSetup::QuindarSetup(sql::Connection &connection, const QString &programFolder, SetupLog &log)
    : m_connection(connection), m_programFolder(programFolder), m_log(log)
{
}

QString QuindarSetup::dataFilePath(const SetupInputs &inputs)
{
    return inputs.caminho + QLatin1Char('/') + inputs.arquivo + QStringLiteral(".mdf");
}

QString QuindarSetup::logFilePath(const SetupInputs &inputs)
{
    return inputs.caminho + QLatin1Char('/') + inputs.arquivo + QStringLiteral("_log.ldf");
}

// The number comes before the text and then advances. Executa resets Passo to 1, so a run's first
// line reads "1. Buscando Arquivo de Backup...".
void QuindarSetup::Loga(const QString &text)
{
    m_log.ExibeMensagem(QString::number(Passo) + text);
    ++Passo;
}

void QuindarSetup::setBar(bool visible, int position)
{
    m_progress.visible = visible;
    m_progress.position = position;
    m_log.progressChanged(visible, position);
}

void QuindarSetup::stepBar()
{
    m_progress.stepIt();
    m_log.progressChanged(m_progress.visible, m_progress.position);
}

void QuindarSetup::connect(const QString &servidor)
{
    const QString connectionString = conexaoMaster(servidor);
    // A later run with the same server goes on with the connection already open.
    if (m_connection.isOpen() && m_connection.connectionString() == connectionString)
        return;
    m_connection.setConnectionString(connectionString);
    m_connection.setCommandTimeout(0); // a long restore is waited for to its end
    m_connection.open();
}

// Passo restarts at 1 on every run, but the bar's position does not. A run that stopped early
// leaves the next one starting from where the bar was.
void QuindarSetup::Executa(const SetupInputs &inputs)
{
    Passo = 1;
    connect(inputs.servidor);
    setBar(true, m_progress.position);
    // On a fresh window the bar goes from 0 to 10 here.
    stepBar();
    Loga(kBuscando);

    // A missing backup shows an error box and logs the last line. The run then returns normally,
    // with the bar still shown.
    if (!QFileInfo(inputs.backup).isFile()) {
        platform::MessageRequest box;
        box.style = platform::MessageStyle::MessageDialog;
        box.icon = platform::MessageIcon::Error;
        box.buttons = unsigned(platform::MessageButton::Cancel);
        box.defaultButton = platform::MessageButton::Cancel;
        box.text = backupAusente(inputs.backup);
        platform::showMessage(box);
        Loga(kFim);
        return;
    }

    // An existing database of that name is kept as it is: no logical names are read and nothing is
    // restored.
    if (!m_connection.query(sqlProcuraBanco(inputs.arquivo)).isEmpty()) {
        Loga(bancoExiste(inputs.arquivo));
    } else {
        // The logical names must be read before the restore statement is built. A backup that
        // lists no files leaves the names from an earlier run, or empty ones.
        BuscaNomesLogicos(inputs.backup);
        Loga(kRestaurando);
        m_connection.execute(sqlRestauraBanco(inputs.arquivo, inputs.backup, NomeLogicoDados, dataFilePath(inputs),
                                              NomeLogicoLog, logFilePath(inputs)));
        stepBar();
        Loga(kRestaurado);
    }

    // An existing login skips all twelve login steps, including the user and roles in the
    // database.
    if (!m_connection.query(sqlProcuraLogin()).isEmpty())
        Loga(kUsuarioExiste);
    else
        createLogin(inputs.arquivo);

    GravaConfigIni(inputs.servidor, inputs.arquivo);
    Loga(kConfigurandoServidor);
    ConfiguraODBC(inputs.servidor, inputs.arquivo);
    Loga(kConfigurandoOdbc);
    // Hiding the bar at position 0 lets the next run start from 0.
    setBar(false, 0);
    Loga(kFim);
}

// For each step: log its line when there is one, execute the statement, step the bar. After a
// restore the bar starts at 20. The twelve steps take it to 100 after the eighth, wrap to 10 on
// the ninth, and end at 40.
void QuindarSetup::createLogin(const QString &banco)
{
    const QString senha = platform::Installation::current().vidoraPassword();
    const QList<LoginStep> steps = loginSteps(senha, banco);
    for (qsizetype i = 0; i < steps.size(); ++i) {
        if (!steps.at(i).line.isEmpty())
            Loga(steps.at(i).line);
        try {
            m_connection.execute(steps.at(i).statement);
        } catch (const sql::SqlError &error) {
            // Only the first statement carries the password, so only its error is scrubbed; any
            // later error is rethrown unchanged. Steps already executed are not undone here.
            if (i == 0)
                throw withoutPassword(error, senha);
            throw;
        }
        stepBar();
    }
    Loga(vidoraDefinido(banco));
}

// The first row gives the data file's name and the second the log file's. A one-row list gives
// both names the same value.
void QuindarSetup::BuscaNomesLogicos(const QString &backup)
{
    sql::RecordSet files = m_connection.query(sqlListaArquivos(backup));
    if (files.isEmpty())
        return;
    files.first();
    NomeLogicoDados = files.text(QStringLiteral("LogicalName"));
    // With a single row the move finds no next row and stays on it; rows after the second are
    // never read.
    if (files.rowCount() > 1)
        files.next();
    NomeLogicoLog = files.text(QStringLiteral("LogicalName"));
}

void QuindarSetup::GravaConfigIni(const QString &servidor, const QString &banco)
{
    platform::IniFile ini(platform::findInFolder(m_programFolder, QStringLiteral("config.ini")));
    ini.writeString(kSection, QStringLiteral("Server"), servidor);
    ini.writeString(kSection, QStringLiteral("Database"), banco);
}

// An existing source gets only Database and Server rewritten. A new one also gets Driver and
// Lastuser.
void QuindarSetup::ConfiguraODBC(const QString &servidor, const QString &banco)
{
    using platform::OdbcDataSources;
    try {
        if (OdbcDataSources::exists(kDataSource)) {
            OdbcDataSources::setValue(kDataSource, QStringLiteral("Database"), banco);
        } else {
            OdbcDataSources::setValue(kDataSource, QStringLiteral("Database"), banco);
            OdbcDataSources::setValue(kDataSource, QStringLiteral("Driver"), OdbcDataSources::sqlServerDriverName());
            OdbcDataSources::setValue(kDataSource, QStringLiteral("Lastuser"), QStringLiteral("vidora"));
        }
        OdbcDataSources::setValue(kDataSource, QStringLiteral("Server"), servidor);
    } catch (const std::exception &) {
        // A data source that cannot be written (no rights on odbc.ini) does not stop the set-up;
        // what was written before the failure stays.
    }
}

// For example, RemoveCaracter("a-b.c", "-.") gives "abc".
QString RemoveCaracter(const QString &text, const QString &characters)
{
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!characters.contains(c))
            result.append(c);
    }
    return result;
}

QString embeddedServerName()
{
    return QStringLiteral("(embedded)");
}

QStringList ListaServidoresSQL(const platform::BrowseOptions &options)
{
    QStringList names;
    // Only sources of type 1 with a non-empty name are listed.
    for (const platform::SqlServerSource &source : platform::browseSqlServers(options)) {
        if (source.type == 1 && !source.name.isEmpty())
            names.append(source.name);
    }
    // The embedded server, when the installation has one, always comes last.
    if (!platform::Installation::current().embeddedServerFolder().isEmpty())
        names.append(embeddedServerName());
    return names;
}

QString defaultBackupPath(const QString &programFolder)
{
    return platform::findBeside(programFolder, QStringLiteral("DB/Pluvet.BAK"));
}

QString defaultDataFolder(const QString &programFolder)
{
    return platform::findInFolder(programFolder, QStringLiteral("DB"));
}

// The default name matches the base name of the default backup DB/Pluvet.BAK.
QString defaultDatabaseName()
{
    return QStringLiteral("Pluvet");
}

} // namespace quindar
