#pragma once
// The connection object: the connection settings of a run, the login, the four shared
// connections of the data module, the SQL routines, the server-date guard and the start-up
// sequence (Conectar and its two choices live in conexao_conectar.cpp).
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace sql {
class Connection;
}

class Tconexao {
public:
    explicit Tconexao(quint8 modulo);

    bool Conectado = false;
    quint8 Modulo = 0;
    QString Usuario;
    QString Senha;
    QString Servidor;
    QString Banco;
    QString ServidorCentral;
    QString BancoCentral;
    QString ODBC;
    bool FilialSelecionada = false;
    QString IdFilial;
    bool ServidorEscolhido = false;
    qint32 ExigeComputador = 0;
    bool UsaSenha = true;
    QString ParametroSenha; // "Password=<senha>;" or empty

    // Conexao_ADO of dmDataAccess; throws platform::Error when there is no data module.
    sql::Connection &GetConexaoADO() const;
    QString GetBanco() const { return Banco; }
    void SetUsuario(const QString &usuario) { Usuario = usuario; }
    void SetSenha(const QString &senha) { Senha = senha; }

    // --- settings, login and connections ---
    // Loads config.ini; a given non-empty name keeps the settings' value from being taken.
    // Box M5 and the terminate request on an error. Answers whether the file was found.
    bool LeConfiguracao(const QString &servidor, const QString &banco);
    bool MontaSenha();    // always true
    bool ValidaUsuario(); // always true
    bool ConectaServidor(); // both ADO connections on tempdb; box M1 on failure
    void ConectaBanco();    // Conexao_ADO on the product database; box M3 on failure
    void ConfiguraODBC();   // writes the ODBC data source; failures are silent
    void ConectaODBC();     // dbODBC on the data source; box M2 on failure
    void ConectaBancoLocal(); // dbLocal on the folder TEMP when it exists; box M4 on failure

    // The connection texts and parameter lists (they carry the password: never shown).
    QString TextoConexaoServidor() const;
    QString TextoConexaoBanco() const;
    QStringList ParametrosODBC() const;
    QStringList ParametrosBancoLocal() const;

    // --- SQL routines (errors propagate) ---
    // Every value of every row, each after one blank, the whole trimmed. Statement parameters
    // (:name) take the values in order of appearance; missing values bind as empty texts.
    void Consulta(const QString &sql, const QStringList &valores, QString &saida) const;
    // The first value of the first row as a whole number; 0 when none or not a whole number.
    qint32 ConsultaInteiro(const QString &sql) const;
    void Executa(const QString &sql) const;
    bool ExisteTabela(const QString &nome) const;
    bool TabelaExiste(const QString &nome) const;
    // The first value of the first row as a date and time; throws when it is null or no date.
    QDateTime ConsultaDataHora(const QString &sql) const;

    // --- server-date guard ---
    void VerificaDataServidor();

    // --- start-up sequence (conexao_conectar.cpp) ---
    bool Conectar(const QString &sistema, const QString &servidor, const QString &banco, bool configuraBDE);
    bool SelecionaServidor();
    void SelecionaComputador();
    bool VerificacaoInicial();
    bool VerificacaoFinal(const QString &sistema);
};
