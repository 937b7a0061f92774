#include "FilterServiceApprovals.h"

#include "Ipc/FilterServiceClient.h"
#include "Models/JsonCoding.h"

namespace zoradur {

FilterServiceApprovals::FilterServiceApprovals(const FilterServiceClient &client, QObject *parent)
    : QObject(parent)
    , m_client(client)
{ }

void FilterServiceApprovals::fetchPending(std::function<void()> done)
{
    m_client.pendingApprovals(this, [this, done = std::move(done)](Result<QByteArray> reply) {
        if (reply) {
            if (const auto decoded = json::decodeBytes<QList<PendingApproval>>(*reply))
                m_pending = *decoded;
        }
        done();
    });
}

void FilterServiceApprovals::fetchConnectionLog(
    bool record, bool browsers, std::function<void(std::optional<ConnectionLogSnapshot>)> done)
{
    m_client.connectionLog(
        record, browsers, this, [done = std::move(done)](Result<QByteArray> reply) {
            if (!reply)
                return done(std::nullopt);
            done(json::decodeBytes<ConnectionLogSnapshot>(*reply, {DateCoding::iso8601})
                     .toOptional());
        });
}

void FilterServiceApprovals::fetchSightings(
    std::function<void(std::optional<QList<NewAppSighting>>)> done)
{
    m_client.newApps(this, [done = std::move(done)](Result<QByteArray> reply) {
        if (!reply)
            return done(std::nullopt);
        done(json::decodeBytes<QList<NewAppSighting>>(*reply, {DateCoding::iso8601}).toOptional());
    });
}

void FilterServiceApprovals::answer(const PendingApproval &approval, bool allowed,
                                    std::optional<ApprovalAnswer::Scope> scope,
                                    std::function<void(Outcome)> done)
{
    const Result<QByteArray> encoded =
        json::encodeBytes(ApprovalAnswer::to(approval, allowed, scope));
    if (!encoded)
        return done(Outcome::unreachable);
    m_client.decideApproval(*encoded, this, [done = std::move(done)](Result<bool> reply) {
        if (!reply)
            return done(Outcome::unreachable);
        done(*reply ? Outcome::accepted : Outcome::refused);
    });
}

} // namespace zoradur
