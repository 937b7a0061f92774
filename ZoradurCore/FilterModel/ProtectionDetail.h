#pragma once

#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QString>
#include <QtGlobal>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// What a Protection block matched: the list and the host, and the AI agent behind the flow
// when there is one. Carried in the verdict's reason and in the flow's event to the app.
struct ProtectionDetail
{
    enum class Kind {
        malware,
        phishing,
        scam,
        threat,
        tracker,
        agentGuard,
    };

    Kind kind = Kind::threat;
    // The list's name, or the agent-guard label.
    QString list;
    // The matched host, parent domain or address.
    QString host;
    std::optional<QString> agent; // the agent's display name
    std::optional<qint32> agentPID;
    std::optional<QString> process;
    std::optional<QString> agentHostApp;

    // "Protection: " with the kind, the list and the host.
    [[nodiscard]] QString summary() const;
    // The agent, named with the app it runs in when that is known; none without an agent.
    [[nodiscard]] std::optional<QString> agentLabel() const;
    // Malware, phishing, scams and other threats, as opposed to trackers and the agent guard.
    [[nodiscard]] static bool isThreat(Kind kind);

    bool operator==(const ProtectionDetail &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"kind", self.kind);
        visit(u"list", self.list);
        visit(u"host", self.host);
        visit(u"agent", self.agent);
        visit(u"agentPID", self.agentPID);
        visit(u"process", self.process);
        visit(u"agentHostApp", self.agentHostApp);
    }
};

template<>
struct RawValues<ProtectionDetail::Kind>
{
    using Kind = ProtectionDetail::Kind;
    static constexpr std::array table{
        std::pair{Kind::malware, u"malware"}, std::pair{Kind::phishing, u"phishing"},
        std::pair{Kind::scam, u"scam"},       std::pair{Kind::threat, u"threat"},
        std::pair{Kind::tracker, u"tracker"}, std::pair{Kind::agentGuard, u"agentGuard"},
    };
};

} // namespace zoradur
