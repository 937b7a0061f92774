#include "ApprovalsViewModel.h"

#include "ApprovalAutoDecider.h"
#include "ApprovalCardText.h"
#include "ApprovalChoices.h"
#include "Approvals/AgentPrompt.h"
#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalGoalPreset.h"
#include "FilterControl/FilterController.h"
#include "FilterModel/ProfileRuleIdentity.h"
#include "Kit/Theme.h"
#include "Platform/Clock.h"
#include "Shell/Pasteboard.h"
#include "Platform/PlatformTraits.h"
#include "Profiles/NetworkProfile.h"
#include "Relay/ConfirmationSummary.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using Scope = ApprovalAnswer::Scope;

constexpr Scope scopes[] = {Scope::host, Scope::domain, Scope::anywhere};

// The answers that only differ in how long they last: the face (for good), once, an hour.
std::optional<ApprovalDuration> durationOf(const QString &action)
{
    if (action.isEmpty())
        return ApprovalDuration::forever;
    if (action == QLatin1String(ApprovalChoices::once))
        return ApprovalDuration::once;
    if (action == QLatin1String(ApprovalChoices::hour))
        return ApprovalDuration::hour;
    return std::nullopt;
}

} // namespace

ApprovalsViewModel::ApprovalsViewModel(QObject *parent)
    : QObject(parent)
    , m_presets(new GoalPresetList(this))
    , m_warnings(new ApprovalLines(this))
    , m_description(new ApprovalLines(this))
    , m_identity(new ApprovalLines(this))
    , m_allowChoices(new MenuChoices(this))
    , m_blockChoices(new MenuChoices(this))
{
    for (const Scope scope : scopes) {
        auto *option = new SegmentOption(this);
        option->setValue(int(scope));
        option->setTint(Theme::accent());
        m_scopeOptions.append(option);
    }
    m_copiedTimer.setSingleShot(true);
    connect(&m_copiedTimer, &QTimer::timeout, this, [this] {
        if (m_context)
            tick(m_context->parts().clock.monotonicSeconds());
    });
}

ApprovalsViewModel::~ApprovalsViewModel() = default;

void ApprovalsViewModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        const ApprovalContext::Parts &old = m_context->parts();
        disconnect(&old.approvals, nullptr, this, nullptr);
        disconnect(&old.decider, nullptr, this, nullptr);
        disconnect(&old.store, nullptr, this, nullptr);
    }
    m_context = context;
    Q_EMIT contextChanged();
    if (!context)
        return;
    const ApprovalContext::Parts &parts = context->parts();
    m_pendingEmpty = parts.approvals.pending().isEmpty();
    connect(&parts.approvals, &ApprovalCenter::pendingChanged, this,
            &ApprovalsViewModel::pendingChanged);
    for (const auto signal : {&ApprovalCenter::requestedChanged, &ApprovalCenter::changedChanged})
        connect(&parts.approvals, signal, this, &ApprovalsViewModel::refresh);
    for (const auto signal :
         {&ApprovalAutoDecider::decidingChanged, &ApprovalAutoDecider::settledChanged,
          &ApprovalAutoDecider::goalSkippedChanged, &ApprovalAutoDecider::unavailableReasonChanged})
        connect(&parts.decider, signal, this, &ApprovalsViewModel::refresh);
    connect(&parts.store, &TrafficStore::preferencesChanged, this, &ApprovalsViewModel::refresh);
    refresh();
}

// --- The snapshot ---

void ApprovalsViewModel::pendingChanged()
{
    // Only the change to empty closes the window: one opened while nothing waits stays.
    const bool empty = m_context->parts().approvals.pending().isEmpty();
    const bool emptied = empty && !m_pendingEmpty;
    m_pendingEmpty = empty;
    refresh();
    if (emptied)
        Q_EMIT dismissRequested();
}

void ApprovalsViewModel::refresh()
{
    if (!m_context)
        return;
    const ApprovalContext::Parts &parts = m_context->parts();
    ApprovalSnapshot::Inputs inputs;
    inputs.pending = parts.approvals.pending();
    inputs.allGroups = ApprovalGroup::make(inputs.pending, parts.explainer, parts.bundles,
                                           &ApprovalContext::appName);
    inputs.requested = parts.approvals.requested();
    inputs.deciding = parts.decider.deciding();
    inputs.settled = parts.decider.settled();
    inputs.goalSkipped = parts.decider.goalSkipped();
    inputs.deciderAvailable = !parts.decider.unavailableReason().has_value();
    inputs.seen = m_seen;
    const SavedPreferences &preferences = parts.store.preferences();
    ApprovalSnapshot snapshot = ApprovalSnapshot::make(inputs, preferences);
    // Every item shown joins `seen`, and the paging counts it at once.
    const QStringList ids = snapshot.itemIDs();
    const QSet<QString> shown(ids.cbegin(), ids.cend());
    if (!m_seen.contains(shown)) {
        m_seen += shown;
        inputs.seen = m_seen;
        snapshot = ApprovalSnapshot::make(inputs, preferences);
    }
    m_snapshot = std::move(snapshot);

    QList<ApprovalCardText::Line> warnings, description, identity;
    QList<MenuChoices::Choice> allowRows, blockRows;
    if (const std::optional<ApprovalItem> &current = m_snapshot.current) {
        warnings = ApprovalCardText::warnings(*current, parts.approvals.changed(),
                                              parts.approvals.requested());
        if (const ApprovalGroup *group = current->group()) {
            description = ApprovalCardText::groupDescription(*group);
            identity = ApprovalCardText::identity(*group, PlatformTraits::hasCodeSigning);
            ApprovalChoices::GroupContext menu;
            if (PlatformTraits::hasAppleSoftware) {
                for (const ApprovalGroup &apple : std::as_const(m_snapshot.appleGroups))
                    menu.platformMembers += apple.members.size();
            }
            menu.waitingApps = m_snapshot.waitingApps().size();
            allowRows = ApprovalChoices::group(*group, true, menu);
            blockRows = ApprovalChoices::group(*group, false, menu);
        } else {
            const PendingApproval &site = *current->site();
            const qsizetype hosts = ApprovalCardText::siteHosts(site).size();
            const QString name = site.site.value_or(QString());
            for (qsizetype i = 0; i < m_scopeOptions.size(); ++i)
                m_scopeOptions.at(i)->setTitle(ApprovalCardText::scopeTitle(scopes[i], hosts, name));
            allowRows = ApprovalChoices::site(true);
            blockRows = ApprovalChoices::site(false);
        }
    }
    m_warnings->setLines(warnings);
    m_description->setLines(description);
    m_identity->setLines(identity);
    m_allowChoices->setChoices(allowRows);
    m_blockChoices->setChoices(blockRows);
    Q_EMIT changed();
}

// --- What the window shows ---

QString ApprovalsViewModel::title() const
{
    // Items answered since the window opened still count: once two were shown, the title
    // stays plural.
    const QStringList ids = m_snapshot.itemIDs();
    const QSet<QString> current(ids.cbegin(), ids.cend());
    const qsizetype count = m_snapshot.items.size() + (m_seen - current).size();
    return count < 2 ? tr("An app wants to connect", "Approval window title, one app")
                     : tr("Apps want to connect", "Approval window title, several apps");
}

QString ApprovalsViewModel::goalHeading() const
{
    return tr("%1 are waiting. What matters most right now?",
              "Approval window: the goal question; a count")
        .arg(m_snapshot.items.size());
}

QString ApprovalsViewModel::goalDetail() const
{
    return tr("Saved as %1’s goal, so Zoradur or your agent can decide for you.",
              "Approval window: what the goal is for; a profile name")
        .arg(profileTitle());
}

void ApprovalsViewModel::setOwnGoal(const QString &goal)
{
    if (goal == m_ownGoal)
        return;
    m_ownGoal = goal;
    Q_EMIT ownGoalChanged();
}

bool ApprovalsViewModel::canUseOwnGoal() const
{
    return std::any_of(m_ownGoal.cbegin(), m_ownGoal.cend(),
                       [](QChar c) { return c != u' ' && c != u'\t'; });
}

bool ApprovalsViewModel::offersOwnKey() const
{
    return m_context && m_context->parts().decider.unavailableReason().has_value();
}

QList<int> ApprovalsViewModel::dots() const
{
    QList<int> dots;
    for (const ProgressDots::Dot dot : ProgressDots::dots(index(), total()))
        dots.append(int(dot));
    return dots;
}

int ApprovalsViewModel::decidingCount() const
{
    return m_context ? int(m_context->parts().decider.deciding().size()) : 0;
}

QString ApprovalsViewModel::decidingText() const
{
    return tr("Deciding %1 for you…", "Approval window: Decide for me is answering some items")
        .arg(decidingCount());
}

QString ApprovalsViewModel::cardTitle() const
{
    if (!hasCurrent())
        return {};
    if (const ApprovalGroup *group = m_snapshot.current->group())
        return group->title;
    return ApprovalCardText::appName(*m_snapshot.current->site());
}

QString ApprovalsViewModel::cardSubtitle() const
{
    if (!hasCurrent())
        return {};
    if (const ApprovalGroup *group = m_snapshot.current->group())
        return ApprovalCardText::subtitle(*group);
    return ApprovalCardText::newSite(*m_snapshot.current->site());
}

QString ApprovalsViewModel::featureSymbol() const
{
    const ApprovalGroup *group = hasCurrent() ? m_snapshot.current->group() : nullptr;
    return group && group->feature ? group->feature->symbol : QString();
}

QString ApprovalsViewModel::iconName() const
{
    if (!hasCurrent())
        return {};
    if (const ApprovalGroup *group = m_snapshot.current->group())
        return group->members.isEmpty() ? group->title : group->members.first().process;
    return m_snapshot.current->site()->process;
}

QString ApprovalsViewModel::iconPath() const
{
    if (!hasCurrent())
        return {};
    const ApprovalGroup *group = m_snapshot.current->group();
    if (group && group->bundlePath)
        return *group->bundlePath;
    const PendingApproval *approval = group ? (group->members.isEmpty() ? nullptr
                                                                        : &group->members.first())
                                            : m_snapshot.current->site();
    if (!approval || !approval->path)
        return {};
    return ProfileRuleIdentity::enclosingAppPath(*approval->path).value_or(QString());
}

bool ApprovalsViewModel::showsIdentity() const
{
    const ApprovalGroup *group = hasCurrent() ? m_snapshot.current->group() : nullptr;
    return group && ApprovalCardText::showsIdentity(*group) && m_identity->count() > 0;
}

bool ApprovalsViewModel::unknownApp() const
{
    const ApprovalGroup *group = hasCurrent() ? m_snapshot.current->group() : nullptr;
    return group && !group->summary && !group->breaks;
}

void ApprovalsViewModel::setScope(int scope)
{
    if (scope < 0 || scope > int(Scope::anywhere) || scope == int(m_scope))
        return;
    m_scope = Scope(scope);
    Q_EMIT scopeChanged();
    Q_EMIT changed();
}

QList<QObject *> ApprovalsViewModel::scopeOptions() const
{
    return {m_scopeOptions.cbegin(), m_scopeOptions.cend()};
}

QString ApprovalsViewModel::scopeHelp() const
{
    const PendingApproval *site = hasCurrent() ? m_snapshot.current->site() : nullptr;
    if (!site)
        return {};
    return ApprovalCardText::scopeHelp(m_scope, ApprovalCardText::siteHosts(*site).size(),
                                       site->site.value_or(QString()));
}

QString ApprovalsViewModel::leftTitle() const
{
    if (leftDecides())
        return tr("Decide the rest for me",
                  "Approval window: Zoradur answers what's left from the goal");
    if (m_copyFailure)
        return *m_copyFailure;
    if (copied())
        return tr("Copied. Paste it to your agent",
                  "Approval window: the agent prompt is on the clipboard");
    return tr("Ask your agent", "Approval window button: copies a prompt for an AI agent");
}

QString ApprovalsViewModel::leftSymbol() const
{
    if (leftDecides())
        return u"wand.and.sparkles"_s;
    if (m_copyFailure)
        return u"exclamationmark.triangle.fill"_s;
    return copied() ? u"checkmark"_s : u"sparkles"_s;
}

QString ApprovalsViewModel::leftHelp() const
{
    if (leftDecides())
        return tr("Answers what’s left from your goal. Anything it isn’t sure about stays here "
                  "for you.",
                  "Approval window tooltip");
    return tr("Copies a prompt for Claude, Codex or another agent connected to Zoradur. It goes "
              "through everything waiting with you.",
              "Approval window tooltip");
}

QString ApprovalsViewModel::allowMenuHelp() const
{
    return ApprovalCardText::caretHelp(hasCurrent() && !currentIsGroup(), true);
}

QString ApprovalsViewModel::blockMenuHelp() const
{
    return ApprovalCardText::caretHelp(hasCurrent() && !currentIsGroup(), false);
}

QString ApprovalsViewModel::allowAllTitle() const
{
    return tr("Allow all %1 waiting apps?",
              "Confirmation title in the approval window; the count is 2 or more")
        .arg(m_allowAll ? m_allowAll->size() : 0);
}

QString ApprovalsViewModel::allowAllMessage() const
{
    QStringList names;
    for (const PendingApproval &approval : m_allowAll.value_or(QList<PendingApproval>()))
        names.append(ApprovalCardText::appName(approval));
    return ConfirmationSummary::text(names, 4) + u'\n'
        + tr("Each gets an Allow rule, which you can change later in Connections › Rules.",
             "Confirmation message under the list of waiting apps' names");
}

// --- Answers ---

void ApprovalsViewModel::allow()
{
    choose(true, QString());
}

void ApprovalsViewModel::block()
{
    choose(false, QString());
}

void ApprovalsViewModel::choose(bool allow, const QString &action)
{
    if (!m_context || !hasCurrent())
        return;
    const ApprovalContext::Parts &parts = m_context->parts();
    const std::optional<ApprovalDuration> duration = durationOf(action);
    const ApprovalItem current = *m_snapshot.current;
    if (duration) {
        if (const ApprovalGroup *group = current.group())
            answerGroup(*group, allow, *duration);
        else
            answerSite(*current.site(), allow, *duration);
        return;
    }
    const ApprovalGroup *group = current.group();
    if (!group)
        return;
    if (action == QLatin1String(ApprovalChoices::untilQuit)) {
        if (const PendingApproval *member = ApprovalChoices::singleMember(*group))
            parts.filter.decideApproval(*member, allow, ApprovalDuration::untilQuit, parts.store);
    } else if (action == QLatin1String(ApprovalChoices::developer)) {
        if (const PendingApproval *member = ApprovalChoices::singleMember(*group))
            parts.filter.decideTeam(*member, allow, parts.store);
    } else if (action == QLatin1String(ApprovalChoices::allPlatform)) {
        if (!allow || !PlatformTraits::hasAppleSoftware || m_snapshot.appleGroups.isEmpty())
            return;
        const QList<ApprovalGroup> apple = m_snapshot.appleGroups;
        const QString profile = activeProfile();
        parts.store.modifyPreferences(
            [&profile](SavedPreferences &preferences) { preferences.setAllowsApple(profile, true); });
        for (const ApprovalGroup &appleGroup : apple) {
            for (const PendingApproval &member : appleGroup.members)
                parts.filter.decideApproval(member, true, ApprovalDuration::once, parts.store);
        }
    } else if (action == QLatin1String(ApprovalChoices::allWaiting)) {
        const QList<PendingApproval> waiting = m_snapshot.waitingApps();
        if (waiting.size() < 2)
            return;
        if (allow) {
            m_allowAll = waiting;
            Q_EMIT allowAllChanged();
            return;
        }
        for (const PendingApproval &approval : waiting)
            parts.filter.ruleFromApproval(approval, false, std::nullopt, parts.store);
    }
}

void ApprovalsViewModel::answerGroup(const ApprovalGroup &group, bool allow,
                                     ApprovalDuration duration)
{
    const ApprovalContext::Parts &parts = m_context->parts();
    ApprovalCenter::answerGroup(parts.filter, group, allow, duration, parts.store, parts.explainer,
                                m_context->organisationBlocked(), parts.clock.now());
}

void ApprovalsViewModel::answerSite(const PendingApproval &approval, bool allow,
                                    ApprovalDuration duration)
{
    const ApprovalContext::Parts &parts = m_context->parts();
    parts.filter.decideDestinations(approval, allow, m_scope, duration, std::nullopt, parts.store);
}

void ApprovalsViewModel::notNow()
{
    if (m_context)
        m_context->parts().approvals.setRequested(std::nullopt);
    Q_EMIT dismissRequested();
}

void ApprovalsViewModel::confirmAllowAll()
{
    const std::optional<QList<PendingApproval>> listed = std::exchange(m_allowAll, std::nullopt);
    Q_EMIT allowAllChanged();
    if (!m_context || !listed)
        return;
    const ApprovalContext::Parts &parts = m_context->parts();
    for (const PendingApproval &approval : *listed)
        parts.filter.ruleFromApproval(approval, true, std::nullopt, parts.store);
}

void ApprovalsViewModel::cancelAllowAll()
{
    if (!m_allowAll)
        return;
    m_allowAll.reset();
    Q_EMIT allowAllChanged();
}

// --- The goal ---

void ApprovalsViewModel::choosePreset(int index)
{
    const auto &table = RawValues<ApprovalGoalPreset>::table;
    if (index < 0 || index >= int(table.size()))
        return;
    saveGoal(ApprovalGoalPresets::goal(table[index].first));
}

void ApprovalsViewModel::useOwnGoal()
{
    if (canUseOwnGoal())
        saveGoal(m_ownGoal);
}

void ApprovalsViewModel::submitOwnGoal()
{
    // Return saves what was typed, untrimmed; the settings drop a blank goal themselves.
    if (!m_ownGoal.isEmpty())
        saveGoal(m_ownGoal);
}

void ApprovalsViewModel::saveGoal(const QString &goal)
{
    if (!m_context)
        return;
    const QString profile = activeProfile();
    m_context->parts().store.modifyPreferences(
        [&](SavedPreferences &preferences) { preferences.setGoal(profile, goal); });
}

void ApprovalsViewModel::skipGoal()
{
    if (m_context)
        m_context->parts().decider.skipGoal(activeProfile());
}

void ApprovalsViewModel::useOwnKey()
{
    Q_EMIT dismissRequested();
    if (m_context)
        m_context->parts().navigation.openSettings(u"decideforme"_s);
}

void ApprovalsViewModel::leftButton()
{
    if (!m_context || !showsLeftButton())
        return;
    if (leftDecides())
        decideRest();
    else
        askAgent();
}

void ApprovalsViewModel::decideRest()
{
    const ApprovalContext::Parts &parts = m_context->parts();
    const QString profile = activeProfile();
    parts.store.modifyPreferences(
        [&profile](SavedPreferences &preferences) { preferences.setAutoDecides(profile, true); });
    parts.decider.decide(parts.store, parts.filter);
}

void ApprovalsViewModel::askAgent()
{
    const ApprovalContext::Parts &parts = m_context->parts();
    const Result<void> copiedText = parts.pasteboard.copyText(
        AgentPrompt::approvals(int(m_snapshot.items.size()), profileTitle()));
    m_copyFailure = copiedText ? std::nullopt : std::optional(copiedText.message());
    // A second copy within the two seconds keeps the first timer: the first to end resets.
    if (!m_copied) {
        m_copied = parts.clock.monotonicSeconds() + copiedSeconds;
        m_copiedTimer.start(int(copiedSeconds * 1000));
    }
    Q_EMIT changed();
}

void ApprovalsViewModel::tick(double now)
{
    if (!m_copied || now < *m_copied)
        return;
    m_copied.reset();
    m_copyFailure.reset();
    m_copiedTimer.stop();
    Q_EMIT changed();
}

QString ApprovalsViewModel::activeProfile() const
{
    return m_context ? m_context->parts().store.preferences().profile.rawValue : QString();
}

QString ApprovalsViewModel::profileTitle() const
{
    return NetworkProfile{activeProfile()}.title();
}

} // namespace zoradur
