#include "ApprovalCenter.h"

#include "Ipc/FilterServiceClient.h"
#include "Models/JsonCoding.h"
#include "NewAppReview.h"
#include "Platform/Clock.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace zoradur {

namespace {

const json::Context isoDates{DateCoding::iso8601};

// Runs a completion when there is one.
template<typename F, typename... Args>
void finish(const F &done, Args &&...args)
{
    if (done)
        done(std::forward<Args>(args)...);
}

} // namespace

ApprovalCenter::ApprovalCenter(const FilterServiceClient &client, const Clock &clock,
                               NewAppReview *review, QObject *parent)
    : QObject(parent)
    , m_client(client)
    , m_clock(clock)
    , m_review(review)
{ }

void ApprovalCenter::reviewSightings(const QList<NewAppSighting> &sightings, Date now)
{
    if (m_review)
        m_review->merge(sightings, now);
}

void ApprovalCenter::setPending(QList<PendingApproval> pending)
{
    if (pending == m_pending)
        return;
    m_pending = std::move(pending);
    Q_EMIT pendingChanged();
}

void ApprovalCenter::setRequested(const std::optional<QString> &requested)
{
    if (requested == m_requested)
        return;
    m_requested = requested;
    Q_EMIT requestedChanged();
}

void ApprovalCenter::setChanged(const std::optional<QString> &changed)
{
    if (changed == m_changed)
        return;
    m_changed = changed;
    Q_EMIT changedChanged();
}

template<typename T>
std::optional<T> ApprovalCenter::received(Result<T> reply)
{
    if (!reply) {
        recordFailure(reply.message());
        return std::nullopt;
    }
    recordSuccess();
    return std::move(reply).value();
}

void ApprovalCenter::recordFailure(const QString &description)
{
    if (m_error != description) {
        m_error = description;
        Q_EMIT errorChanged();
    }
    const Date now = m_clock.now();
    if (!m_failingSince) {
        m_failingSince = now;
        Q_EMIT failingSinceChanged();
    }
    // Only a failure marks the link unreachable; there is no timer.
    if (!m_unreachable
        && now.secondsSince1970() - m_failingSince->secondsSince1970() > unreachableAfter) {
        m_unreachable = true;
        Q_EMIT unreachableChanged();
    }
}

void ApprovalCenter::recordSuccess()
{
    if (m_error) {
        m_error.reset();
        Q_EMIT errorChanged();
    }
    if (m_failingSince) {
        m_failingSince.reset();
        Q_EMIT failingSinceChanged();
    }
    if (m_unreachable) {
        m_unreachable = false;
        Q_EMIT unreachableChanged();
    }
}

void ApprovalCenter::fetchPending(std::function<void()> done)
{
    m_client.pendingApprovals(this, [this, done = std::move(done)](Result<QByteArray> reply) {
        if (const std::optional<QByteArray> bytes = received(std::move(reply))) {
            // A reply that does not decode empties the list: the filter holds nothing the app
            // can show.
            setPending(json::decodeBytes<QList<PendingApproval>>(*bytes).toOptional().value_or(
                QList<PendingApproval>{}));
        }
        finish(done);
    });
}

void ApprovalCenter::fetchHostnames(std::function<void()> done)
{
    m_client.hostnames(this, [this, done = std::move(done)](Result<QByteArray> reply) {
        if (const std::optional<QByteArray> bytes = received(std::move(reply))) {
            const auto decoded = json::decodeBytes<QMap<QString, QString>>(*bytes);
            if (decoded && *decoded != m_hostnames) {
                m_hostnames = *decoded;
                Q_EMIT hostnamesChanged();
            }
        }
        finish(done);
    });
}

void ApprovalCenter::fetchDelegations(std::function<void()> done)
{
    m_client.delegatedFlows(this, [this, done = std::move(done)](Result<QByteArray> reply) {
        if (const std::optional<QByteArray> bytes = received(std::move(reply))) {
            const auto decoded = json::decodeBytes<QList<DelegatedFlows>>(*bytes, isoDates);
            if (decoded && *decoded != m_delegations) {
                m_delegations = *decoded;
                Q_EMIT delegationsChanged();
            }
        }
        finish(done);
    });
}

void ApprovalCenter::fetchSightings(std::function<void(std::optional<QList<NewAppSighting>>)> done)
{
    m_client.newApps(this, [this, done = std::move(done)](Result<QByteArray> reply) {
        const std::optional<QByteArray> bytes = received(std::move(reply));
        finish(done,
               bytes ? json::decodeBytes<QList<NewAppSighting>>(*bytes, isoDates).toOptional()
                     : std::nullopt);
    });
}

void ApprovalCenter::fetchConnectionLog(
    bool record, bool browsers, std::function<void(std::optional<ConnectionLogSnapshot>)> done)
{
    m_client.connectionLog(
        record, browsers, this, [this, done = std::move(done)](Result<QByteArray> reply) {
            const std::optional<QByteArray> bytes = received(std::move(reply));
            finish(done,
                   bytes ? json::decodeBytes<ConnectionLogSnapshot>(*bytes, isoDates).toOptional()
                         : std::nullopt);
        });
}

void ApprovalCenter::protectionDigest(std::function<void(std::optional<QString>)> done)
{
    m_client.protectionDigest(this, [this, done = std::move(done)](Result<QString> reply) {
        finish(done, received(std::move(reply)));
    });
}

void ApprovalCenter::installProtection(const QByteArray &index, std::function<void(bool)> done)
{
    m_client.installProtection(index, this, [this, done = std::move(done)](Result<bool> reply) {
        finish(done, received(std::move(reply)).value_or(false));
    });
}

void ApprovalCenter::answer(const PendingApproval &asked, bool allowed,
                            std::optional<ApprovalAnswer::Scope> scope,
                            std::function<void(Outcome)> done)
{
    // A copy: the caller may pass an element of the list this call changes.
    const PendingApproval approval = asked;
    const QString id = approval.id();
    if (m_requested && (*m_requested == approval.app || *m_requested == id))
        setRequested(std::nullopt);
    const Result<QByteArray> encoded =
        json::encodeBytes(ApprovalAnswer::to(approval, allowed, scope));
    if (!encoded) {
        finish(done, Outcome::unreachable);
        return;
    }
    // The answered request leaves the list at once, and stays gone when sending fails.
    QList<PendingApproval> remaining = m_pending;
    remaining.removeIf([&id](const PendingApproval &candidate) { return candidate.id() == id; });
    setPending(std::move(remaining));

    m_client.decideApproval(*encoded, this, [this, approval, allowed, done](Result<bool> reply) {
        if (const std::optional<bool> accepted = received(std::move(reply))) {
            finishAnswer(approval, *accepted, done);
            return;
        }
        if (approval.site) {
            finish(done, Outcome::unreachable);
            return;
        }
        // An older filter knows only the plain form, without scope and destinations.
        m_client.decide(approval.app, allowed, this, [this, approval, done](Result<bool> older) {
            if (const std::optional<bool> accepted = received(std::move(older)))
                finishAnswer(approval, *accepted, done);
            else
                finish(done, Outcome::unreachable);
        });
    });
}

void ApprovalCenter::finishAnswer(const PendingApproval &approval, bool accepted,
                                  std::function<void(Outcome)> done)
{
    const QString id = approval.id();
    if (accepted) {
        if (m_changed == id)
            setChanged(std::nullopt);
        finish(done, Outcome::accepted);
        return;
    }
    setChanged(id);
    fetchPending([done = std::move(done)] { finish(done, Outcome::refused); });
}

} // namespace zoradur
