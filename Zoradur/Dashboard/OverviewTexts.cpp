#include "OverviewTexts.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::OverviewTexts {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("OverviewTexts", text);
}

const QString noValue = u"\u2014"_s;

} // namespace

QString health(bool connected, std::optional<ConnectionHealth> level)
{
    if (!connected)
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Offline"));
    switch (level.value_or(ConnectionHealth::unknown)) {
    case ConnectionHealth::good:
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Healthy"));
    case ConnectionHealth::degraded:
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Unstable"));
    case ConnectionHealth::poor:
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Poor"));
    case ConnectionHealth::unknown:
        break;
    }
    return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Checking"));
}

QString network(const QString &kind, bool metered)
{
    return kind + u" \u00B7 "_s
        + (metered ? tr(QT_TRANSLATE_NOOP("OverviewTexts", "Metered"))
                   : tr(QT_TRANSLATE_NOOP("OverviewTexts", "Unmetered")));
}

QString latency(std::optional<double> average, const QLocale &locale)
{
    if (!average)
        return noValue;
    return locale.toString(*average, 'f', 0) + u" ms"_s;
}

QString jitter(std::optional<double> jitter, const QLocale &locale)
{
    if (!jitter)
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Waiting for replies"));
    //: %1: the jitter in milliseconds, with one decimal
    return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Jitter %1 ms")).arg(locale.toString(*jitter, 'f', 1));
}

QString signal(std::optional<int> rssi)
{
    if (!rssi)
        return noValue;
    return QString::number(*rssi) + u" dBm"_s;
}

QString channel(std::optional<int> channel)
{
    if (!channel)
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "No radio sample"));
    return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Channel %1")).arg(*channel);
}

QString speed(std::optional<double> downloadMbps, const QLocale &locale)
{
    if (!downloadMbps)
        return noValue;
    return locale.toString(*downloadMbps, 'f', 1) + u" Mbps"_s;
}

QString speedTime(std::optional<Date> date, const QLocale &locale)
{
    if (!date)
        return tr(QT_TRANSLATE_NOOP("OverviewTexts", "Run a test in Speed"));
    return locale.toString(date->toDateTime().toLocalTime(), QLocale::ShortFormat);
}

} // namespace zoradur::OverviewTexts
