#pragma once
// The data module: Brevot's shared connections. It only holds them; Tconexao sets them up and
// opens them during the start-up sequence.
#include "sql/connection.h"
#include <QString>
#include <QStringList>
#include <memory>

// The BDE database on the ODBC data source: an alias (the data source name) and a parameter list
// of "NAME=value" lines; opening it opens an ODBC connection to that data source.
class OdbcAliasDatabase {
public:
    QString DatabaseName;
    QString AliasName;
    QStringList Params;

    bool Connected() const;
    // Throws sql::SqlError when the data source cannot be reached.
    void Open();
    void Close();
    // The parameter list's value of NAME ("PASSWORD", "USER NAME"...), empty when missing.
    QString Param(const QString &name) const;
    // The connection string given to the engine; holds the password.
    QString ConnectionString() const;

private:
    std::unique_ptr<sql::Connection> m_connection;
};

// The BDE database on a local folder of Paradox tables: parameter "PATH=<folder>".
class LocalFolderDatabase {
public:
    QString DatabaseName;
    QString DriverName;
    QStringList Params;

    bool Connected() const { return m_connected; }
    // Throws platform::Error naming the folder when it cannot be read.
    void Open();
    void Close() { m_connected = false; }
    QString Path() const;

private:
    bool m_connected = false;
};

class TdmDataAccess {
public:
    TdmDataAccess(); // loads the stored settings, then DataModuleCreate

    sql::Connection Conexao_ADO; // tempdb, then the product database; every query runs here
    sql::Connection DBADO;       // stays on tempdb
    OdbcAliasDatabase dbODBC;
    LocalFolderDatabase dbLocal;

    // Makes sure Conexao_ADO and dbODBC are closed and Conexao_ADO has no connection text.
    void DataModuleCreate();
};

extern TdmDataAccess *dmDataAccess; // the program-wide instance
