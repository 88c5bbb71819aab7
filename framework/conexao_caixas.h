#pragma once
// The texts of the connection failure boxes M1 to M5: one place for each.
#include <QString>

namespace framework {

// Lines joined by LF CR, the way these boxes have always broken their lines.
QString textoCaixaServidor(const QString &erro, const QString &servidor, const QString &banco, bool comSenha); // M1
QString textoCaixaODBC(const QString &erro);        // M2
QString textoCaixaBanco(const QString &erro);       // M3
QString textoCaixaBancoLocal(const QString &erro);  // M4
QString textoCaixaConfiguracao();                   // M5

} // namespace framework
