#include "ApprovalPresenter.h"

#include "ApprovalAutoDecider.h"
#include "Approvals/ApprovalCenter.h"
#include "Approvals/ApprovalGroup.h"
#include "FilterControl/FilterController.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace zoradur {

namespace {

QStringList idsOf(const QList<PendingApproval> &pending)
{
    QStringList ids;
    ids.reserve(pending.size());
    for (const PendingApproval &approval : pending)
        ids.append(approval.id());
    return ids;
}

} // namespace

ApprovalPresenter::ApprovalPresenter(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_approvals(dependencies.approvals)
    , m_decider(dependencies.decider)
    , m_store(&dependencies.store)
    , m_filter(&dependencies.filter)
    , m_explainer(dependencies.explainer)
    , m_bundles(dependencies.bundles)
    , m_clock(dependencies.clock)
    , m_pendingIDs(idsOf(m_approvals.pending()))
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.monotonicSeconds()); });
    connect(&m_approvals, &ApprovalCenter::pendingChanged, this, &ApprovalPresenter::pendingChanged);
    connect(&m_approvals, &ApprovalCenter::requestedChanged, this,
            &ApprovalPresenter::requestedChanged);
}

ApprovalPresenter::~ApprovalPresenter()
{
    detach();
}

void ApprovalPresenter::attach(std::function<void()> openWindow,
                               std::function<void()> dismissMenuBar)
{
    const bool attached = isAttached();
    m_openWindow = std::move(openWindow);
    m_dismissMenuBar = std::move(dismissMenuBar);
    if (!attached && isAttached() && m_filter)
        m_filter->attachApprovalPresenter();
}

void ApprovalPresenter::detach()
{
    if (isAttached() && m_filter)
        m_filter->detachApprovalPresenter();
    m_openWindow = nullptr;
    m_dismissMenuBar = nullptr;
}

bool ApprovalPresenter::needsPerson() const
{
    const QList<PendingApproval> pending = m_approvals.pending();
    const QList<ApprovalGroup> groups =
        ApprovalGroup::make(pending, m_explainer, m_bundles,
                            [](const QString &path) { return QFileInfo(path).completeBaseName(); });
    const bool groupWaits =
        std::any_of(groups.cbegin(), groups.cend(), [this](const ApprovalGroup &group) {
            return !m_decider.deciding().contains(group.id)
                && !m_decider.settled().contains(group.id);
        });
    // The decider answers groups only; a destination question is always the person's.
    return groupWaits
        || std::any_of(pending.cbegin(), pending.cend(),
                       [](const PendingApproval &approval) { return approval.site.has_value(); });
}

void ApprovalPresenter::pendingChanged()
{
    const QStringList before = std::exchange(m_pendingIDs, idsOf(m_approvals.pending()));
    m_decider.pruneSettled(m_approvals.pending());
    const QSet<QString> added =
        QSet<QString>(m_pendingIDs.cbegin(), m_pendingIDs.cend())
        - QSet<QString>(before.cbegin(), before.cend());
    // Answered or vanished approvals never open the window.
    if (added.isEmpty() || !m_store || !m_filter)
        return;
    const Wait wait{m_nextWait++, m_clock.monotonicSeconds() + openDelay};
    m_waits.append(wait);
    scheduleTick();
    QPointer<ApprovalPresenter> self(this);
    m_decider.decide(*m_store, *m_filter, [self, id = wait.id] {
        if (!self)
            return;
        self->m_waits.removeIf([id](const Wait &w) { return w.id == id; });
        self->scheduleTick();
        if (self->needsPerson())
            self->open();
    });
}

void ApprovalPresenter::requestedChanged()
{
    if (!m_approvals.requested())
        return;
    if (m_dismissMenuBar)
        m_dismissMenuBar();
    open();
}

void ApprovalPresenter::tick(double now)
{
    const qsizetype due = m_waits.removeIf([now](const Wait &w) { return w.deadline <= now; });
    scheduleTick();
    if (due > 0 && needsPerson())
        open();
}

void ApprovalPresenter::open()
{
    if (m_openWindow)
        m_openWindow();
}

void ApprovalPresenter::scheduleTick()
{
    if (m_waits.isEmpty()) {
        m_timer.stop();
        return;
    }
    const auto next = std::min_element(
        m_waits.cbegin(), m_waits.cend(),
        [](const Wait &a, const Wait &b) { return a.deadline < b.deadline; });
    const double remaining = next->deadline - m_clock.monotonicSeconds();
    m_timer.start(std::max(0, int(std::ceil(remaining * 1000.0))));
}

} // namespace zoradur
