#pragma once
// The application core: the one object through which the framework's pieces find one another,
// and the identity routines recorded for the workstation.
#include "framework/aspas.h"
#include <QDate>
#include <QDateTime>
#include <QString>

class QObject;
class QStatusBar;
class QWidget;
class Tconexao;
class TWinini;

class TNucleo {
public:
    // Builds the core: title, connection object (module code 0), local dates, no workstation
    // choice, Parametro and Mensagens, the settings reader loaded from "Config.ini", the branch.
    // The owner is not used and never frees the core.
    explicit TNucleo(QObject *owner = nullptr);
    ~TNucleo(); // frees Conexao, Parametro, Mensagens, Winini, in this order
    TNucleo(const TNucleo &) = delete;
    TNucleo &operator=(const TNucleo &) = delete;

    QString ArquivoIni;       // never set: the settings reader then uses "config.ini"
    qint32 TIEscolhido = 0;   // terminal index chosen in the workstation dialog; 0 none
    QString IP;
    Tconexao *Conexao = nullptr; // owned
    QDate DataAtual;
    QDateTime DataHoraAtual;
    quint8 Modulo = 0;
    TWinini *Winini = nullptr;   // owned
    QString Titulo;
    QString ComputadorEscolhido; // empty: none chosen
    QString Servidor;            // the row picked in the server list
    QString Banco;
    QString ODBC;
    QString Filial;
    bool FilialSelecionada = false;

    void SetComputador(const QString &computador) { ComputadorEscolhido = computador; }
    void SetTI(qint32 ti) { TIEscolhido = ti; }
    qint32 GetTI() const; // TIEscolhido, or the settings' TI when it is 0
    void SetIP(const QString &ip) { IP = ip; }
    void SetModulo(quint8 modulo) { Modulo = modulo; } // the connection object keeps its own code
    // The server's date (local date while not connected); also sets DataAtual and DataHoraAtual.
    QDate DataServidor();
    // Panel 0 of the bar: 200 pixels, the form's name from its fourth character, " [", database, "]".
    void AtualizaStatusBar(QStatusBar *barra, QWidget *form) const;
    static QString TextoStatusBar(const QString &nomeForm, const QString &banco);
};

extern TNucleo *Nucleo; // the single core object; null until the main window makes it

// Workstation identity, in the forms recorded in tbComputador.
QString PegaMacAddress();        // "0011-2233-4455" or empty
QString PegaSerialMB();          // four groups of 8 upper-case hex digits joined by "-"
QString NomeComputadorWindows(); // the computer name; error box and empty on failure
QString NomeComputador();        // the chosen workstation's name, else NomeComputadorWindows
QString UsuarioWindows();        // the logged-on user, or empty
QString PegaIP();                // the local IPv4 address in dotted form
