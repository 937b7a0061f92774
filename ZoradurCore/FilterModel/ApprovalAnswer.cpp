#include "ApprovalAnswer.h"

namespace zoradur {

namespace {

QString trimmedDots(const QString &host)
{
    QString text = host.toLower();
    while (text.startsWith(u'.'))
        text.remove(0, 1);
    while (text.endsWith(u'.'))
        text.chop(1);
    return text;
}

} // namespace

ApprovalAnswer ApprovalAnswer::to(const PendingApproval &approval, bool allowed,
                                  std::optional<Scope> scope)
{
    return ApprovalAnswer{approval.app,    approval.site, approval.approvalID,
                          allowed,         approval.destinations, scope};
}

bool ApprovalAnswer::covers(const PendingApproval::Destination &destination) const
{
    if (!site || !scope || *scope == Scope::anywhere)
        return true;
    const std::optional<QString> host =
        destination.host ? std::optional<QString>(trimmedDots(*destination.host)) : std::nullopt;
    if (*scope == Scope::domain) {
        if (host)
            return *host == *site || host->endsWith(u'.' + *site);
        return destination.address == site;
    }
    const std::optional<QString> candidate = host ? host : destination.address;
    return std::any_of(destinations.cbegin(), destinations.cend(),
                       [&](const PendingApproval::Destination &answered) {
                           const std::optional<QString> key = answered.host
                               ? std::optional<QString>(answered.host->toLower())
                               : answered.address;
                           return key == candidate;
                       });
}

} // namespace zoradur
