#pragma once

#include "Models/Date.h"

#include <QObject>

#include <optional>

namespace zoradur {

class ExitRefresh;
class UserDefaults;

// The five choices that steer the diagnostics, read once from the user defaults when they are
// built and written back on every set (also of an unchanged value, which still runs its
// reaction). No setter limits a value: the readers apply their own minimums. The diagnostics
// store owns the settings and shows them as its own.
class DiagnosticSettings : public QObject
{
    Q_OBJECT

public:
    // The user-defaults keys.
    static constexpr const char *scheduleHoursKey = "speedScheduleHours";
    static constexpr const char *automaticTraceKey = "automaticOutageTrace";
    static constexpr const char *checkIntervalKey = "diagnosticInterval";
    static constexpr const char *speedStreamsKey = "speedStreams";
    static constexpr const char *publicLookupKey = "publicIPLookup";

    // Both must outlive the settings.
    DiagnosticSettings(UserDefaults &defaults, ExitRefresh &exit, QObject *parent = nullptr);

    // Hours between scheduled speed tests; below 1, no schedule.
    int scheduleHours() const { return m_scheduleHours; }
    bool automaticTrace() const { return m_automaticTrace; }
    // Seconds between checks while a diagnostics surface is visible.
    int checkInterval() const { return m_checkInterval; }
    // Parallel connections of a speed test.
    int speedStreams() const { return m_speedStreams; }
    // Whether the public exit address may be looked up.
    bool publicLookup() const { return m_publicLookup; }

    void setScheduleHours(int hours);
    void setAutomaticTrace(bool on);
    void setCheckInterval(int seconds);
    void setSpeedStreams(int streams);
    // On: a refresh that looks the address up at once. Off: the address and any lookup
    // failure go at once.
    void setPublicLookup(bool on);

    // When the next scheduled test is due after a schedule set now; none without one.
    [[nodiscard]] static std::optional<Date> nextScheduledTest(int hours, Date now);

Q_SIGNALS:
    // Each when the value changed.
    void scheduleHoursChanged();
    void automaticTraceChanged();
    void checkIntervalChanged();
    void speedStreamsChanged();
    void publicLookupChanged();
    // On every set of the schedule, changed or not: the schedule is armed again from now.
    void scheduleHoursSet(int hours);

private:
    UserDefaults &m_defaults;
    ExitRefresh &m_exit;
    int m_scheduleHours = 0;
    bool m_automaticTrace = true;
    int m_checkInterval = 12;
    int m_speedStreams = 4;
    bool m_publicLookup = false;
};

} // namespace zoradur
