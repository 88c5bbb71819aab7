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

// The most volumes one label run prints. "999/999" is the longest volume text of three digits, the
// widest the quantity column was widened for; 999 labels are already 200 pages for one customer,
// and they reach the preview in a fraction of a second. The preview holds every page in memory
// (some 80 KB each): ten times as many froze the window for close to two seconds with some 200 MB
// resident, and a quantity that large is in practice a mistyped field.
constexpr int kLargestQuantity = 999;

// A quantity above kLargestQuantity, refused before any label is written.
inline QString quantityAboveLargest()
{
    return QStringLiteral("Quantidade inválida: o máximo é %1 volumes").arg(kLargestQuantity);
}

// A label's quantity text ("10/100") must fit the 20 characters the label prints.
inline QString quantityTooLong(const QString &labelText, int limit)
{
    return QStringLiteral("QUANTIDADE INVÁLIDA: A ETIQUETA \"%1\" PASSA DE %2 CARACTERES. "
                          "NENHUMA ETIQUETA FOI GERADA.")
        .arg(labelText, QString::number(limit));
}

} // namespace dorvik::texts
