#pragma once

#include "PendingApproval.h"

#include "Models/JsonCoding.h"
#include "Models/RawValue.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <array>
#include <optional>
#include <utility>

namespace zoradur {

// The person's answer to a pending approval, sent by the app to the filter; it settles the
// held flows it covers and, for a short while, the flows that follow.
struct ApprovalAnswer
{
    enum class Scope { host, domain, anywhere };

    QString app;
    std::optional<QString> site;
    std::optional<QUuid> approvalID;
    bool allowed = false;
    QList<PendingApproval::Destination> destinations;
    std::optional<Scope> scope;

    // The answer to one approval, naming the form of the question that was shown.
    [[nodiscard]] static ApprovalAnswer to(const PendingApproval &approval, bool allowed,
                                           std::optional<Scope> scope);

    // Whether the answer settles a connection to the destination. An answer for no site or
    // without a scope covers everything; ports never count.
    [[nodiscard]] bool covers(const PendingApproval::Destination &destination) const;

    bool operator==(const ApprovalAnswer &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"app", self.app);
        visit(u"site", self.site);
        visit(u"approvalID", self.approvalID);
        visit(u"allowed", self.allowed);
        visit(u"destinations", self.destinations);
        visit(u"scope", self.scope);
    }
};

template<>
struct RawValues<ApprovalAnswer::Scope>
{
    using Scope = ApprovalAnswer::Scope;
    static constexpr std::array table{
        std::pair{Scope::host, u"host"},
        std::pair{Scope::domain, u"domain"},
        std::pair{Scope::anywhere, u"anywhere"},
    };
};

} // namespace zoradur
