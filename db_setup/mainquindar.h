#pragma once
// Quindar's one window: the server, the backup file, the data folder and the database name, the
// run button, the progress bar and the step log. The set-up itself is QuindarSetup
// (quindarsetup.h); the window reads its inputs, starts a run and shows what the run reports.
#include "db_setup/quindarsetup.h"
#include "sql/connection.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QToolButton;

struct TfrmMainOptions {
    quint16 browsePort = 1434;          // where SQL Server discovery asks
    int browseWaitMilliseconds = 1000;  // how long it collects answers
};

class TfrmMain : public QWidget, public quindar::SetupLog {
    Q_OBJECT
public:
    // programFolder: the program's own folder (defaults of the inputs, config.ini). Runs FormCreate,
    // which lists the SQL Servers before the window is shown.
    explicit TfrmMain(const QString &programFolder, const TfrmMainOptions &options = {}, QWidget *parent = nullptr);
    ~TfrmMain() override;

    QWidget *pnlBarra = nullptr;
    QLabel *lblNomeAplicacao = nullptr;
    QToolButton *btnConfig = nullptr;
    QLabel *Label1 = nullptr;
    QComboBox *cbxServers = nullptr;
    QLabel *Label4 = nullptr;
    QLineEdit *edtBackup = nullptr;
    QLabel *Label2 = nullptr;
    QLineEdit *edtCaminho = nullptr;
    QLabel *Label3 = nullptr;
    QLineEdit *edtArquivo = nullptr;
    QProgressBar *pgrConfigura = nullptr;
    QPlainTextEdit *Memo1 = nullptr;
    sql::Connection ConSQLConfig;

    void FormCreate();
    void cbxServersChange();
    void edtCaminhoExit();
    void edtArquivoExit();
    void btnConfigClick();
    QStringList ListaServidoresSQL();

    void ExibeMensagem(const QString &line) override;
    void progressChanged(bool visible, int position) override;

    quindar::QuindarSetup &setup() { return m_setup; }

signals:
    void closed();

protected:
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildControls();

    QString m_programFolder;
    TfrmMainOptions m_options;
    quindar::QuindarSetup m_setup;
    bool m_disablingInputs = false;
};
