#pragma once
// Parameter rows of a workstation (tbParametroSistema) and the defaults row "PADRAO"
// (tbParametroSistemaDef).
#include <QString>

// Makes sure the parameter row of this workstation (or of "PADRAO" for tbParametroSistemaDef)
// exists, with its initial values, key codes and the next terminal number.
void CriaParametro(const QString &tabela);
// Fills F1..F12 of the computer's rows whose F1 and F2 are both null.
void DefineTeclasF(const QString &computador, const QString &tabela);
// Fills caixaF1..caixaF12 of the computer's rows whose caixaF1, caixaF2, caixaF5, caixaF10 are null.
void DefineTeclasCaixa(const QString &computador, const QString &tabela);

// The insert of a new parameter row. The next terminal number (the table's largest plus one, at
// least two digits) is worked out inside this one statement, so two workstations creating their
// rows at the same moment never get the same number. A SQL Server needs the table locked for
// that (travaTabela); the embedded engine runs each writing statement alone and takes no hints.
QString InsereParametroSql(const QString &tabela, const QString &computador, const QString &indice, bool travaTabela);

class Tparametro {
public:
    Tparametro();
    QString Tabela; // "tbParametroSistema"
    // Removes the row "PADRAO" from tbComputador. Statement errors propagate.
    void ExcluiComputadorPadrao();
};

extern Tparametro *Parametro; // made and freed by the core object
