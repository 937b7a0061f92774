#pragma once

#include "Approvals/ApprovalDecider.h"
#include "Approvals/AutoDecision.h"
#include "FilterModel/PendingApproval.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

class AppBundles;
class ApprovalCenter;
class Clock;
class DecisionService;
class Explainer;
class FilterController;
class Keychain;
class TrafficStore;
class UserDefaults;
struct ApprovalGroup;

// "Decide for me": answers the held app groups of the active profile from the goal the person
// stated for it. Fixed rules come first, a model answers the rest, and only what may be
// answered on the model's word is answered; everything else stays for the person. It keeps the
// sets the approvals window and its presenter read to hide what it handles, the log of its
// decisions (with undo), the choice of model and whether the person's service key is stored.
// One per application, owned with the approval services; main thread.
class ApprovalAutoDecider : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        // Where `pending` and `requested` are read.
        const ApprovalCenter &approvals;
        UserDefaults &defaults;
        Keychain &keychain;
        DecisionService &service;
        const Explainer &explainer;
        const AppBundles &bundles;
        const Clock &clock;
        // An application's name from its bundle path.
        std::function<QString(const QString &)> naming;
        // The app keys an allow must leave alone; none outside organisation-managed mode.
        std::function<QSet<QString>()> organisationBlocked = {};
    };

    explicit ApprovalAutoDecider(Dependencies dependencies, QObject *parent = nullptr);

    DeciderProvider provider() const { return m_provider; }
    // Stored on every assignment, also of the same value.
    void setProvider(DeciderProvider provider);
    const QList<AutoDecision> &log() const { return m_log.entries(); }
    const QSet<QString> &deciding() const { return m_deciding; }
    const QSet<QString> &settled() const { return m_settled; }
    const QSet<QString> &leftToYou() const { return m_leftToYou; }
    const std::optional<QString> &lastError() const { return m_lastError; }
    bool running() const { return m_running; }
    const QSet<QString> &goalSkipped() const { return m_goalSkipped; }
    // The approvals window's "Skip": the goal question stays away for the profile until quit.
    void skipGoal(const QString &profile);

    // --- Providers ---
    // None when the chosen model can answer now, else why not: the on-device model does not
    // exist on this system; a remote model needs the person's key, and a keychain that cannot
    // be reached gives its own reason.
    std::optional<QString> unavailableReason() const;
    // Whether the keychain holds a key, as last read or written; false until the first read
    // returns.
    bool hasOpenRouterKey() const { return m_cachedHasOpenRouterKey.value_or(false); }
    // Reads the key; none when there is none or the keychain cannot be read.
    void openRouterKey(std::function<void(std::optional<QString>)> done);
    // Stores the key trimmed, replacing any other; an empty or blank key removes it. Whether a
    // key is stored follows what the keychain did: a failed write leaves none recorded and the
    // failure in `lastError`.
    void setOpenRouterKey(const std::optional<QString> &key,
                          std::function<void(bool)> done = {});

    // --- Runs ---
    // One automatic run over the pending approvals; `done` runs when it ends, at once when a
    // run is already under way. The store and the controller are held weakly.
    void decide(TrafficStore &store, FilterController &filter, std::function<void()> done = {});
    // Forgets answered groups that are no longer pending.
    void pruneSettled(const QList<PendingApproval> &pending);
    // Reverses a logged decision in the profile it was made in (else the profile of the same
    // name, else the active one) and drops it from the log.
    void undo(const AutoDecision &decision, TrafficStore &store);
    // The group's id and its members' apps: a group left to the person is looked at again once
    // its members change.
    [[nodiscard]] static QString groupKey(const ApprovalGroup &group);

Q_SIGNALS:
    void providerChanged();
    void logChanged();
    void decidingChanged();
    void settledChanged();
    void leftToYouChanged();
    void lastErrorChanged();
    void runningChanged();
    void goalSkippedChanged();
    void hasOpenRouterKeyChanged();
    // The provider, the key or the keychain's reachability changed.
    void unavailableReasonChanged();

private:
    struct Verdict
    {
        DeciderVerdict::Decision decision = DeciderVerdict::Decision::ask;
        QString reason;
        QString by;
    };
    struct Run
    {
        QPointer<TrafficStore> store;
        QPointer<FilterController> filter;
        QString profile;
        QString goal;
        QList<ApprovalGroup> candidates;
        QMap<QString, Verdict> verdicts;
        std::function<void()> done;
    };

    // The run's steps after the questions, in order.
    void askModel(std::shared_ptr<Run> run);
    void answer(const std::shared_ptr<Run> &run);
    void finish(const std::shared_ptr<Run> &run);

    void readKeyPresence();
    // The remote model may be asked: a model that needs the key, a keychain that answers and
    // no known absence of the key.
    bool mayAskService() const;
    void setCachedHasKey(std::optional<bool> has);
    void setKeychainError(const std::optional<QString> &error);
    void setLastError(const std::optional<QString> &error);
    void setDeciding(QSet<QString> deciding);
    void setSettled(QSet<QString> settled);
    void setLeftToYou(QSet<QString> left);
    void setRunning(bool running);

    const ApprovalCenter &m_approvals;
    UserDefaults &m_defaults;
    Keychain &m_keychain;
    DecisionService &m_service;
    const Explainer &m_explainer;
    const AppBundles &m_bundles;
    const Clock &m_clock;
    std::function<QString(const QString &)> m_naming;
    std::function<QSet<QString>()> m_organisationBlocked;

    DeciderProvider m_provider;
    DecisionLog m_log;
    QSet<QString> m_deciding;
    QSet<QString> m_settled;
    QSet<QString> m_leftToYou;
    std::optional<QString> m_lastError;
    bool m_running = false;
    QSet<QString> m_goalSkipped;
    std::optional<bool> m_cachedHasOpenRouterKey;
    // Why the keychain could not be read, while it could not.
    std::optional<QString> m_keychainError;
    bool m_readingKey = false;
};

} // namespace zoradur
