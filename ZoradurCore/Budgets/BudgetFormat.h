#pragma once

#include "Models/Date.h"

#include <QLocale>
#include <QString>

namespace zoradur {

class Calendar;

// The number and date texts that budget and data-pack summaries share.
namespace BudgetFormat {

// The value in the locale's decimal style with at most maxFractionDigits digits after the
// point and no trailing zeros: 12.3, 0.05, 10.
[[nodiscard]] QString decimal(double value, int maxFractionDigits, const QLocale &locale);

// The day of month with the abbreviated month name in the calendar's zone, ordered as the
// calendar's locale orders day and month: "28 Feb" or "Feb 28".
[[nodiscard]] QString dayMonth(Date date, const Calendar &calendar);

// The text with its first character in upper case: "starts 3 Mar" becomes "Starts 3 Mar".
[[nodiscard]] QString capitalizedFirst(QString text);

// What budget, limit and pack alerts add once a blocking allowance is used up.
[[nodiscard]] QString blockSentence();

} // namespace BudgetFormat

} // namespace zoradur
