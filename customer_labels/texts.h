#pragma once
// Every text Dorvik shows, in one place.
#include <QString>

namespace dorvik::texts {

inline QString applicationTitle() { return QStringLiteral("Dorvik"); }
inline QString iniMissing() { return QStringLiteral("Arquivo ini não existe"); }
inline QString invalidConnection() { return QStringLiteral("Dados de conexão inválidos"); }
inline QString customerNotFound() { return QStringLiteral("Cliente não encontrado"); }

// The whole-number conversion's own words, as the quantity field has always reported them.
inline QString notAnInteger(const QString &text)
{
    return QStringLiteral("'%1' is not a valid integer value").arg(text);
}

// A label's quantity text ("10/100") must fit the 20 characters the label prints.
inline QString quantityTooLong(const QString &labelText, int limit)
{
    return QStringLiteral("QUANTIDADE INVÁLIDA: A ETIQUETA \"%1\" PASSA DE %2 CARACTERES. "
                          "NENHUMA ETIQUETA FOI GERADA.")
        .arg(labelText)
        .arg(limit);
}

} // namespace dorvik::texts
