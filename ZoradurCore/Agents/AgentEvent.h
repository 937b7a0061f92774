#pragma once

#include "Models/Date.h"
#include "Models/RawValue.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// One agent hook report: which run state an agent is in, for which session and folder. It
// travels from the short-lived `zoradur agent-event` process to the app through the event
// spool, as one JSON object whose time is seconds since 2001-01-01 UTC.
struct AgentEvent
{
    enum class Kind { start, working, waiting, done, failed };

    // What one hook payload says.
    struct Hook
    {
        std::optional<QString> event;
        // None when the payload is not one the app follows.
        std::optional<Kind> kind;
        std::optional<QString> session;
        std::optional<QString> cwd;
        std::optional<QString> message;

        bool operator==(const Hook &) const = default;

        // Reads the payload object an agent hands its hook; never fails.
        explicit Hook(const QJsonObject &json);
        Hook() = default;
    };

    // Longer lines and inputs are never taken as an event.
    static constexpr qsizetype maximumBytes = 4096;

    Kind kind = Kind::start;
    QString agent;
    std::optional<QString> session;
    std::optional<QString> cwd;
    std::optional<QString> message;
    std::optional<qint32> pid;
    Date time;

    bool operator==(const AgentEvent &) const = default;

    // Lengths in characters: agent 1–40, session 1–128, cwd 1–1024, message at most 200
    // (empty allowed), pid positive; absent optionals pass.
    [[nodiscard]] bool isValid() const;

    // One valid event from the bytes of one JSON object; none for longer input, anything that
    // does not decode, or an invalid event.
    [[nodiscard]] static std::optional<AgentEvent> decode(QByteArrayView bytes);
    // One compact JSON object, absent optionals left out.
    [[nodiscard]] QByteArray encoded() const;

    // A rate-limit message when the text (or the error code "rate_limit") says the agent is
    // limited: "Rate-limited for …", "Rate-limited until …" or "Rate-limited"; else none.
    [[nodiscard]] static std::optional<QString>
    rateLimitText(const QString &text, const std::optional<QString> &error);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"kind", self.kind);
        visit(u"agent", self.agent);
        visit(u"session", self.session);
        visit(u"cwd", self.cwd);
        visit(u"message", self.message);
        visit(u"pid", self.pid);
        visit(u"time", self.time);
    }
};

template<>
struct RawValues<AgentEvent::Kind>
{
    static constexpr std::array table{
        std::pair{AgentEvent::Kind::start, u"start"},
        std::pair{AgentEvent::Kind::working, u"working"},
        std::pair{AgentEvent::Kind::waiting, u"waiting"},
        std::pair{AgentEvent::Kind::done, u"done"},
        std::pair{AgentEvent::Kind::failed, u"failed"},
    };
};

} // namespace zoradur
