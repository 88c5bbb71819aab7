#pragma once
// The Windows fonts the label window was drawn with, or their closest match on this desktop:
// Liberation Sans has Arial's widths and comes nearest to Tahoma and MS Sans Serif.
#include <QFont>

inline QFont formFont(const QString &family, int pointSize, bool bold = false)
{
    QFont font;
    font.setFamilies({family, QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")});
    font.setPointSize(pointSize);
    font.setBold(bold);
    return font;
}
