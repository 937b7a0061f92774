#include "DiagnosticSettings.h"

#include "ExitRefresh.h"

#include "Models/UserDefaults.h"

#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The user defaults are an INI file, where every value reads back as text: an integer is the
// text of one, a Boolean "true" or "false".
std::optional<int> storedInteger(const UserDefaults &defaults, const char *key)
{
    const QVariant value = defaults.value(QString::fromLatin1(key));
    if (!value.isValid() || value.typeId() == QMetaType::Bool)
        return std::nullopt;
    bool ok = false;
    const int number = value.toString().toInt(&ok);
    return ok ? std::optional<int>(number) : std::nullopt;
}

std::optional<bool> storedBoolean(const UserDefaults &defaults, const char *key)
{
    const QVariant value = defaults.value(QString::fromLatin1(key));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    const QString text = value.toString();
    if (text == u"true"_s)
        return true;
    if (text == u"false"_s)
        return false;
    return std::nullopt;
}

template<typename T>
void store(UserDefaults &defaults, const char *key, T value)
{
    defaults.setValue(QString::fromLatin1(key), QVariant::fromValue(value));
}

} // namespace

DiagnosticSettings::DiagnosticSettings(UserDefaults &defaults, ExitRefresh &exit, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_exit(exit)
    , m_scheduleHours(storedInteger(defaults, scheduleHoursKey).value_or(0))
    , m_automaticTrace(storedBoolean(defaults, automaticTraceKey).value_or(true))
    , m_checkInterval(std::max(storedInteger(defaults, checkIntervalKey).value_or(12), 12))
    , m_speedStreams(storedInteger(defaults, speedStreamsKey) == 1 ? 1 : 4)
    , m_publicLookup(storedBoolean(defaults, publicLookupKey).value_or(false))
{ }

void DiagnosticSettings::setScheduleHours(int hours)
{
    const bool changed = hours != m_scheduleHours;
    m_scheduleHours = hours;
    if (changed)
        Q_EMIT scheduleHoursChanged();
    store(m_defaults, scheduleHoursKey, hours);
    Q_EMIT scheduleHoursSet(hours);
}

void DiagnosticSettings::setAutomaticTrace(bool on)
{
    const bool changed = on != m_automaticTrace;
    m_automaticTrace = on;
    if (changed)
        Q_EMIT automaticTraceChanged();
    store(m_defaults, automaticTraceKey, on);
}

void DiagnosticSettings::setCheckInterval(int seconds)
{
    const bool changed = seconds != m_checkInterval;
    m_checkInterval = seconds;
    if (changed)
        Q_EMIT checkIntervalChanged();
    store(m_defaults, checkIntervalKey, seconds);
}

void DiagnosticSettings::setSpeedStreams(int streams)
{
    const bool changed = streams != m_speedStreams;
    m_speedStreams = streams;
    if (changed)
        Q_EMIT speedStreamsChanged();
    store(m_defaults, speedStreamsKey, streams);
}

void DiagnosticSettings::setPublicLookup(bool on)
{
    const bool changed = on != m_publicLookup;
    m_publicLookup = on;
    if (changed)
        Q_EMIT publicLookupChanged();
    store(m_defaults, publicLookupKey, on);
    if (!on) {
        m_exit.dropPublicAddress();
        return;
    }
    // Started as a task of its own, after the setter has returned.
    QPointer<ExitRefresh> exit(&m_exit);
    QMetaObject::invokeMethod(
        &m_exit,
        [exit] {
            if (exit)
                exit->refresh(true, false);
        },
        Qt::QueuedConnection);
}

std::optional<Date> DiagnosticSettings::nextScheduledTest(int hours, Date now)
{
    if (hours < 1)
        return std::nullopt;
    return now.addingSeconds(hours * 3600.0);
}

} // namespace zoradur
