#pragma once
// Text values enter the framework's statements as SQL string literals.
#include <QString>

// The text between single quotes, each single quote inside it doubled:
// O'Brien gives 'O''Brien', an empty text gives ''.
QString Aspas(const QString &texto);
