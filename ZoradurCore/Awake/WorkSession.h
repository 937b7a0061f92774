#pragma once

#include "Models/Date.h"
#include "Models/RawValue.h"

#include <QLocale>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The state of an AI agent's run.
enum class AgentState { working, waitingForYou, done, stalled, networkFailed, failed };

template<>
struct RawValues<AgentState>
{
    static constexpr std::array table{
        std::pair{AgentState::working, u"working"},
        std::pair{AgentState::waitingForYou, u"waitingForYou"},
        std::pair{AgentState::done, u"done"},
        std::pair{AgentState::stalled, u"stalled"},
        std::pair{AgentState::networkFailed, u"networkFailed"},
        std::pair{AgentState::failed, u"failed"},
    };
};

// "working", "waiting for you", …
[[nodiscard]] QString agentStateTitle(AgentState state);

// One keep-awake hold or one run of an AI agent: what it moved, where it went, how it ended.
// Ended sessions are the elements of sessions.json. Every field has a default, so a session
// can be built naming only the fields it sets.
struct WorkSession
{
    enum class Kind { awake, agent };

    QUuid id {};
    Kind kind = Kind::awake;
    // A hold's until-text or "While plugged in"; an agent's display name.
    QString title {};
    Date start {};
    // Absent while it runs.
    std::optional<Date> end {};
    // Why it ended: "Turned off", "Timer ended", "Went quiet", "Finished", …
    std::optional<QString> ended {};
    quint64 received = 0;
    quint64 sent = 0;
    // Bytes per app, by the app's shown name.
    QMap<QString, quint64> apps {};
    // "host:port", in the order first seen.
    QStringList destinations {};
    // One text per network change seen while it ran.
    QStringList events {};
    std::optional<qint64> batteryStart {};
    std::optional<qint64> batteryEnd {};
    QString peakThermal = QStringLiteral("nominal");
    Date lastActive {};
    std::optional<QString> session {};
    std::optional<QString> cwd {};
    std::optional<QString> project {};
    std::optional<AgentState> state {};
    std::optional<bool> hooks {};
    std::optional<bool> sharedTraffic {};
    std::optional<Date> lastEvent {};
    std::optional<Date> lastCPU {};
    std::optional<QString> note {};
    std::optional<QString> executable {};
    std::optional<QString> origin {};
    std::optional<QString> version {};
    std::optional<QStringList> otherInstalls {};
    std::optional<QString> hostApp {};

    bool operator==(const WorkSession &) const = default;

    bool isAgent() const { return kind == Kind::agent; }
    bool hasHooks() const { return hooks.value_or(false); }

    // The title; an agent run names the app it runs in too ("Claude in VS Code").
    [[nodiscard]] QString displayTitle() const;
    // Seconds from the start to the end, or to `now` while it runs.
    [[nodiscard]] double duration(Date now) const;
    [[nodiscard]] quint64 total() const;
    // An agent run too small to record or announce; a keep-awake hold never is.
    [[nodiscard]] bool isTrivial() const;
    // "1h 5m · ↓ 12 MB  ↑ 1.3 MB · 2 network changes · battery −7%".
    [[nodiscard]] QString summary(Date now, const QLocale &locale = QLocale()) const;
    // "codex 0.52.0 from npm · /opt/codex is another install"; none without an executable.
    [[nodiscard]] std::optional<QString> installSummary() const;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"kind", self.kind);
        visit(u"title", self.title);
        visit(u"start", self.start);
        visit(u"end", self.end);
        visit(u"ended", self.ended);
        visit(u"received", self.received);
        visit(u"sent", self.sent);
        visit(u"apps", self.apps);
        visit(u"destinations", self.destinations);
        visit(u"events", self.events);
        visit(u"batteryStart", self.batteryStart);
        visit(u"batteryEnd", self.batteryEnd);
        visit(u"peakThermal", self.peakThermal);
        visit(u"lastActive", self.lastActive);
        visit(u"session", self.session);
        visit(u"cwd", self.cwd);
        visit(u"project", self.project);
        visit(u"state", self.state);
        visit(u"hooks", self.hooks);
        visit(u"sharedTraffic", self.sharedTraffic);
        visit(u"lastEvent", self.lastEvent);
        visit(u"lastCPU", self.lastCPU);
        visit(u"note", self.note);
        visit(u"executable", self.executable);
        visit(u"origin", self.origin);
        visit(u"version", self.version);
        visit(u"otherInstalls", self.otherInstalls);
        visit(u"hostApp", self.hostApp);
    }
};

template<>
struct RawValues<WorkSession::Kind>
{
    static constexpr std::array table{
        std::pair{WorkSession::Kind::awake, u"awake"},
        std::pair{WorkSession::Kind::agent, u"agent"},
    };
};

// A length in hours and minutes with abbreviated units, at most two, zero units left out:
// "1h 5m", "2h", "45m".
[[nodiscard]] QString hoursAndMinutes(double seconds);

} // namespace zoradur
