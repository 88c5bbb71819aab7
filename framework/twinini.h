#pragma once
// Reader of config.ini beside the program: sections Conexao and REDE.
#include <QString>

class TWinini {
public:
    TWinini() = default; // empty texts and zeros until loaded

    // The program's folder followed by the name as given; "config.ini" when the name is
    // empty or blank.
    static QString CaminhoArquivo(const QString &nomeArquivo);

    // Loads every key. A missing file brings the notice through Mensagens and leaves the reader
    // as it was (false); absent keys take their defaults on every load (true). Other errors
    // (an unreadable file) propagate.
    bool Carregar(const QString &nomeArquivo);

    QString GetServer() const { return m_server; }
    QString GetDatabase() const { return m_database; }
    QString GetServerCentral() const { return m_serverCentral; }
    QString GetDatabaseCentral() const { return m_databaseCentral; }
    QString GetODBC() const { return m_odbc; }
    QString GetIdFilial() const { return m_idFilial; } // no key fills it
    bool UsaPassword() const { return m_password == 1; }
    bool ChecaDataSistema() const { return m_dataSistema == 1; }
    bool ChecaFormatoData() const { return m_checaFormatoData == 1; }
    qint32 GetTI() const { return m_ti; }
    qint32 GetSelecionaComputador() const { return m_selecionaComputador; }

private:
    QString m_server;
    QString m_database;
    QString m_serverCentral;
    QString m_databaseCentral;
    QString m_usuario;
    qint32 m_password = 0;
    qint32 m_dataSistema = 0;
    qint32 m_checaFormatoData = 0;
    QString m_odbc;
    qint32 m_ti = 0;
    qint32 m_computador = 0;
    qint32 m_selecionaComputador = 0;
    QString m_caminhoRede;
    QString m_idFilial;
};
