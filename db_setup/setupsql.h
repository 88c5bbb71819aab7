#pragma once
// Every text that Quindar sends to SQL Server, written once: the connection string to master and
// the statements of the set-up run. Values enter as quoted literals or bracket-quoted names, never
// as raw text.
#include <QList>
#include <QString>

namespace quindar {

// The fixed workstation identifier this program gives the server ("Workstation ID=").
QString workstationId();

// 'text' with every embedded single quote doubled.
QString quotedLiteral(const QString &text);
// [name] with every embedded closing bracket doubled.
QString bracketedName(const QString &name);

// The connection to the catalog master of the server, under the user's own login.
QString conexaoMaster(const QString &servidor);

QString sqlProcuraBanco(const QString &banco);
QString sqlListaArquivos(const QString &backup);
QString sqlRestauraBanco(const QString &banco, const QString &backup, const QString &nomeLogicoDados,
                         const QString &arquivoDados, const QString &nomeLogicoLog, const QString &arquivoLog);
QString sqlProcuraLogin();

// One of the twelve statements that create the login vidora, its user and its roles, with the line
// logged before it (empty: none). The first carries the password: never log or show its text.
struct LoginStep {
    QString line;
    QString statement;
};
QList<LoginStep> loginSteps(const QString &senha, const QString &banco);

} // namespace quindar
