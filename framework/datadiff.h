#pragma once
// Years, months and days between two dates, by stepping months back from the later date.
#include <QDate>

// Fills anos, meses, dias for the time from anterior to posterior; all 0 unless posterior is
// strictly after anterior. Month steps keep the day of the month or take the last day of a
// shorter month, and each step starts from the previous result.
void DiferencaDatas(int &anos, int &meses, int &dias, const QDate &posterior, const QDate &anterior);
