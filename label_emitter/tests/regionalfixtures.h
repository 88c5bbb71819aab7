#pragma once
// The two sets of regional separators the tests print numbers with.
#include "platform/regional.h"

inline platform::RegionalSettings brazilianSettings()
{
    platform::RegionalSettings s;
    s.shortDatePattern = QStringLiteral("dd/MM/yyyy");
    s.decimalSeparator = QLatin1Char(',');
    s.thousandSeparator = QLatin1Char('.');
    return s;
}

inline platform::RegionalSettings unitedStatesSettings()
{
    platform::RegionalSettings s;
    s.shortDatePattern = QStringLiteral("M/d/yyyy");
    s.decimalSeparator = QLatin1Char('.');
    s.thousandSeparator = QLatin1Char(',');
    return s;
}
