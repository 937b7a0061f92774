#include "BudgetFormat.h"

#include "Models/Calendar.h"

#include <QCoreApplication>

#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::BudgetFormat {

QString decimal(double value, int maxFractionDigits, const QLocale &locale)
{
    QString text = locale.toString(value, 'f', maxFractionDigits);
    const QString point = locale.decimalPoint();
    if (maxFractionDigits <= 0 || !text.contains(point))
        return text;
    const QString zero = locale.zeroDigit();
    while (text.endsWith(zero))
        text.chop(zero.size());
    if (text.endsWith(point))
        text.chop(point.size());
    return text;
}

QString dayMonth(Date date, const Calendar &calendar)
{
    const QLocale &locale = calendar.locale();
    // The short date pattern tells whether the locale writes the day or the month first.
    const QString pattern = locale.dateFormat(QLocale::ShortFormat);
    const qsizetype dayAt = pattern.indexOf(u'd');
    const qsizetype monthAt = pattern.indexOf(u'M');
    const bool monthFirst = monthAt >= 0 && (dayAt < 0 || monthAt < dayAt);
    return locale.toString(calendar.localDate(date), monthFirst ? u"MMM d"_s : u"d MMM"_s);
}

QString capitalizedFirst(QString text)
{
    if (text.isEmpty())
        return text;
    if (text.size() > 1 && text.at(0).isHighSurrogate() && text.at(1).isLowSurrogate()) {
        const char32_t upper = QChar::toUpper(QChar::surrogateToUcs4(text.at(0), text.at(1)));
        return text.replace(0, 2, QString::fromUcs4(&upper, 1));
    }
    text[0] = text.at(0).toUpper();
    return text;
}

QString blockSentence()
{
    return QCoreApplication::translate("BudgetFormat",
                                       "New connections stop while the network filter is on.");
}

} // namespace zoradur::BudgetFormat
