#include "WorkSession.h"

#include "FilterModel/AgentHost.h"
#include "Models/TrafficFormat.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cmath>
#include <limits>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString tr(const char *text, const char *comment = nullptr, int n = -1)
{
    return QCoreApplication::translate("WorkSession", text, comment, n);
}

// Below these an agent run is too small to keep: without hooks by its bytes alone, else when
// it was short as well.
constexpr quint64 unhookedBytes = 256'000;
constexpr quint64 shortRunBytes = 1'000'000;
constexpr double shortRun = 60;

} // namespace

QString agentStateTitle(AgentState state)
{
    switch (state) {
    case AgentState::working:
        return tr("working", "An AI agent's state");
    case AgentState::waitingForYou:
        return tr("waiting for you", "An AI agent's state");
    case AgentState::done:
        return tr("done", "An AI agent's state");
    case AgentState::stalled:
        return tr("stalled", "An AI agent's state");
    case AgentState::networkFailed:
        return tr("network failed", "An AI agent's state");
    case AgentState::failed:
        return tr("failed", "An AI agent's state");
    }
    return {};
}

QString hoursAndMinutes(double seconds)
{
    const qint64 whole = qint64(std::round(std::max(seconds, 0.0)));
    const qint64 hours = whole / 3600;
    const qint64 minutes = whole % 3600 / 60;
    if (hours > 0 && minutes > 0)
        return tr("%1h %2m", "A length of hours and minutes").arg(hours).arg(minutes);
    if (hours > 0)
        return tr("%1h", "A length of hours").arg(hours);
    return tr("%1m", "A length of minutes").arg(minutes);
}

QString WorkSession::displayTitle() const
{
    return isAgent() ? AgentHost::label(title, hostApp) : title;
}

double WorkSession::duration(Date now) const
{
    return end.value_or(now).secondsSince(start);
}

quint64 WorkSession::total() const
{
    // Counters of one session stay far below the range; the sum saturates all the same.
    return received > std::numeric_limits<quint64>::max() - sent ? std::numeric_limits<quint64>::max()
                                                            : received + sent;
}

bool WorkSession::isTrivial() const
{
    if (!isAgent())
        return false;
    const Date last = hasHooks() && end ? *end : lastActive;
    const double length = last.secondsSince(start);
    if (!hasHooks() && total() < unhookedBytes)
        return true;
    return length < shortRun && total() < shortRunBytes;
}

QString WorkSession::summary(Date now, const QLocale &locale) const
{
    QStringList parts;
    const double length = duration(now);
    parts.append(length < 60 ? tr("under a minute") : hoursAndMinutes(length));
    parts.append(u"↓ "_s + TrafficFormat::bytes(received, locale) + u"  ↑ "_s
                 + TrafficFormat::bytes(sent, locale));
    if (!events.isEmpty())
        parts.append(events.size() == 1 ? tr("1 network change")
                                        : tr("%1 network changes").arg(events.size()));
    if (batteryStart && batteryEnd && *batteryEnd < *batteryStart)
        parts.append(tr("battery −%1%").arg(*batteryStart - *batteryEnd));
    return parts.join(u" · "_s);
}

std::optional<QString> WorkSession::installSummary() const
{
    if (!executable)
        return std::nullopt;
    QString line = QFileInfo(*executable).fileName();
    if (version)
        line += u' ' + *version;
    line = origin ? tr("%1 from %2", "An agent's executable and where it was installed from, "
                                     "e.g. “codex 0.52.0 from npm”")
                        .arg(line, *origin)
                  : tr("%1 at %2").arg(line, *executable);
    if (otherInstalls && !otherInstalls->isEmpty()) {
        const QString others = otherInstalls->join(u", "_s);
        line += u" · "_s
            + (otherInstalls->size() == 1 ? tr("%1 is another install").arg(others)
                                          : tr("%1 are other installs").arg(others));
    }
    return line;
}

} // namespace zoradur
