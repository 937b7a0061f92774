#include "AgentNetworkLogPanelModel.h"

#include "Kit/SourceBinding.h"

#include "Agents/AgentNetworkLogStore.h"
#include "Models/TrafficFormat.h"
#include "Platform/Clock.h"
#include "Shell/Pasteboard.h"
#include "Shell/WorkspaceNavigation.h"

#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

AgentNetworkLogPanelModel::AgentNetworkLogPanelModel(QObject *parent)
    : QObject(parent)
    , m_sessions(new AgentSessionListModel(this))
    , m_hosts(new AgentHostTableModel(this))
{ }

bool AgentNetworkLogPanelModel::isVisible(const AgentLogEntry &entry,
                                          const std::optional<DateInterval> &interval,
                                          const std::optional<QUuid> &selected, Date now)
{
    if (!interval || entry.running || (selected && *selected == entry.id))
        return true;
    const Date spanEnd = std::max(entry.start, entry.end.value_or(now));
    return entry.start < interval->end && spanEnd >= interval->start;
}

QString AgentNetworkLogPanelModel::rowSummary(const AgentLogEntry &entry, const QLocale &locale,
                                              const QTimeZone &zone)
{
    return QStringList{entry.hostCountText(), u"↑ "_s + TrafficFormat::bytes(entry.sent, locale),
                       entry.running ? tr("running")
                                     : AgentLogEntry::dateTimeText(entry.start, locale, zone)}
        .join(u" · "_s);
}

QString AgentNetworkLogPanelModel::spanText(const AgentLogEntry &entry, const QLocale &locale,
                                            const QTimeZone &zone)
{
    const QString start = AgentLogEntry::dateTimeText(entry.start, locale, zone);
    if (entry.running)
        return tr("%1 – running").arg(start);
    return start + u" – "_s + AgentLogEntry::timeText(entry.end.value_or(entry.start), locale, zone);
}

AgentHostTableModel::Groups AgentNetworkLogPanelModel::groups(const AgentLogEntry &entry,
                                                              bool onlyReview)
{
    AgentHostTableModel::Groups groups = entry.hostsByProcess();
    if (!onlyReview)
        return groups;
    for (auto &group : groups)
        group.second.removeIf([](const AgentHostSummary &host) { return !host.needsReview(); });
    groups.removeIf([](const auto &group) { return group.second.isEmpty(); });
    return groups;
}

AgentNetworkLogStore *AgentNetworkLogPanelModel::log() const
{
    return m_log;
}

WorkspaceNavigation *AgentNetworkLogPanelModel::navigation() const
{
    return m_navigation;
}

void AgentNetworkLogPanelModel::setLog(AgentNetworkLogStore *log)
{
    if (!rebindSource(this, m_log, log, &AgentNetworkLogStore::sessionsChanged,
                      &AgentNetworkLogPanelModel::refresh))
        return;
    Q_EMIT inputsChanged();
    refresh();
}

void AgentNetworkLogPanelModel::setNavigation(WorkspaceNavigation *navigation)
{
    if (!rebindSource(this, m_navigation, navigation, &WorkspaceNavigation::agentLogRequestChanged,
                      &AgentNetworkLogPanelModel::takeRequest))
        return;
    Q_EMIT inputsChanged();
}

void AgentNetworkLogPanelModel::componentComplete()
{
    takeRequest();
}

void AgentNetworkLogPanelModel::takeRequest()
{
    if (!m_navigation)
        return;
    const std::optional<WorkspaceNavigation::AgentLogRequest> &request =
        m_navigation->agentLogRequest();
    if (!request)
        return;
    m_selected = request->session;
    m_onlyReview = request->review;
    refresh();
}

void AgentNetworkLogPanelModel::setInterval(const std::optional<DateInterval> &interval)
{
    m_interval = interval;
    refresh();
}

void AgentNetworkLogPanelModel::setOnlyReview(bool onlyReview)
{
    if (m_onlyReview == onlyReview)
        return;
    m_onlyReview = onlyReview;
    refresh();
}

void AgentNetworkLogPanelModel::setShowingDataInfo(bool showing)
{
    if (m_showingDataInfo == showing)
        return;
    m_showingDataInfo = showing;
    Q_EMIT showingDataInfoChanged();
}

void AgentNetworkLogPanelModel::refresh()
{
    m_entries = m_log ? m_log->report() : QList<AgentLogEntry>();
    const Date now = m_log ? m_log->clock().now() : Date();
    const QLocale locale;
    const QTimeZone zone = QTimeZone::systemTimeZone();
    QList<const AgentLogEntry *> visible;
    for (const AgentLogEntry &entry : std::as_const(m_entries)) {
        if (isVisible(entry, m_interval, m_selected, now))
            visible.append(&entry);
    }
    m_shown.reset();
    for (const AgentLogEntry *entry : std::as_const(visible)) {
        if (m_selected && entry->id == *m_selected) {
            m_shown = *entry;
            break;
        }
    }
    if (!m_shown && !visible.isEmpty())
        m_shown = *visible.constFirst();

    QList<AgentSessionListModel::Row> rows;
    for (const AgentLogEntry *entry : std::as_const(visible)) {
        rows.append({entry->id, entry->title(), rowSummary(*entry, locale, zone),
                     entry->running, int(entry->reviewHostCount()),
                     m_shown && m_shown->id == entry->id});
    }
    m_sessions->setRows(std::move(rows));
    m_hosts->setGroups(m_shown ? groups(*m_shown, m_onlyReview) : AgentHostTableModel::Groups());
    Q_EMIT changed();
}

void AgentNetworkLogPanelModel::select(int row)
{
    const QList<AgentSessionListModel::Row> &rows = m_sessions->rows();
    if (row < 0 || row >= rows.size())
        return;
    m_selected = rows.at(row).id;
    refresh();
}

void AgentNetworkLogPanelModel::copyMarkdown()
{
    if (!m_shown || !m_pasteboard)
        return;
    // Without a clipboard (no display) nothing was copied, and nothing says so.
    if (!m_pasteboard->copyText(m_shown->markdown(false, m_onlyReview)))
        return;
    m_copied = true;
    Q_EMIT copiedChanged();
    // A second copy starts a second wait; the first to end clears the mark.
    QTimer::singleShot(copiedMilliseconds, this, [this] {
        if (std::exchange(m_copied, false))
            Q_EMIT copiedChanged();
    });
}

QString AgentNetworkLogPanelModel::title() const
{
    return m_shown ? m_shown->title() : QString();
}

QString AgentNetworkLogPanelModel::spanLine() const
{
    if (!m_shown)
        return {};
    return spanText(*m_shown, QLocale(), QTimeZone::systemTimeZone()) + u" · ↑ "_s
        + TrafficFormat::bytes(m_shown->sent) + u"  ↓ "_s + TrafficFormat::bytes(m_shown->received);
}

QString AgentNetworkLogPanelModel::cwd() const
{
    if (!m_shown || !m_shown->cwd || *m_shown->cwd == u"/")
        return {};
    return *m_shown->cwd;
}

QString AgentNetworkLogPanelModel::unmatchedNote() const
{
    if (!m_shown || (m_shown->unmatchedSent == 0 && m_shown->unmatchedReceived == 0))
        return {};
    return tr("Also ↑ %1 ↓ %2 on connections that closed before Zoradur saw where they went.")
        .arg(TrafficFormat::bytes(m_shown->unmatchedSent),
             TrafficFormat::bytes(m_shown->unmatchedReceived));
}

QString AgentNetworkLogPanelModel::emptyText() const
{
    return m_onlyReview ? tr("Nothing to review in this session.")
                        : tr("No connections recorded.");
}

QString AgentNetworkLogPanelModel::emptySymbol() const
{
    return m_onlyReview ? u"checklist"_s : u"point.3.connected.trianglepath.dotted"_s;
}

bool AgentNetworkLogPanelModel::showsAllHostsButton() const
{
    return m_onlyReview && m_shown && m_shown->hostCount > 0;
}

} // namespace zoradur
