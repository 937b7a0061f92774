#include "ProtectionActivityModel.h"

#include "FilterControl/FilterController.h"
#include "Kit/PathData.h"
#include "Platform/Clock.h"
#include "ProtectionChart.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

int clampedInt(qint64 value)
{
    return int(std::min<qint64>(value, INT_MAX));
}

} // namespace

ProtectionActivityModel::ProtectionActivityModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void ProtectionActivityModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT inputsChanged();
    refresh();
}

void ProtectionActivityModel::setFiltering(FilterController *filtering)
{
    if (m_filtering == filtering)
        return;
    if (m_filtering)
        disconnect(&m_filtering->eventJournal(), nullptr, this, nullptr);
    m_filtering = filtering;
    if (filtering)
        connect(&filtering->eventJournal(), &FilterEventJournal::eventsChanged, this,
                &ProtectionActivityModel::refresh);
    Q_EMIT inputsChanged();
    refresh();
}

void ProtectionActivityModel::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT inputsChanged();
    refresh();
}

void ProtectionActivityModel::setFrom(const QDateTime &from)
{
    if (m_from == from)
        return;
    m_from = from;
    Q_EMIT inputsChanged();
    refresh();
}

void ProtectionActivityModel::setTo(const QDateTime &to)
{
    if (m_to == to)
        return;
    m_to = to;
    Q_EMIT inputsChanged();
    refresh();
}

void ProtectionActivityModel::refresh()
{
    beginResetModel();
    m_activity = {};
    if (m_services) {
        m_calendar = m_services->calendar();
        std::optional<DateInterval> within;
        if (m_from.isValid() && m_to.isValid())
            within = DateInterval{Date::fromDateTime(m_from), Date::fromDateTime(m_to)};
        const QList<FilterEvent> events =
            m_filtering ? m_filtering->eventJournal().events() : QList<FilterEvent>{};
        m_activity =
            ProtectionActivity::make(events, within, m_services->clock().now(), m_calendar);
    }
    m_peak = ProtectionChart::peak(m_activity.days);
    endResetModel();
    Q_EMIT activityChanged();
}

int ProtectionActivityModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_activity.days.size());
}

QVariant ProtectionActivityModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ProtectionActivity::Day &day = m_activity.days.at(index.row());
    const QDate date = m_calendar.localDate(day.date);
    const QLocale locale;
    const auto path = [&](std::optional<ProtectionActivity::Group> group) {
        const QList<ProtectionChart::Block> blocks =
            ProtectionChart::blocks(day, m_peak, m_compact);
        const QList<QPainterPath> outlines = ProtectionChart::outlines(blocks, m_compact);
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            if (blocks.at(i).group == group)
                return svgPathData(outlines.at(i));
        }
        return QString();
    };
    using Group = ProtectionActivity::Group;
    switch (role) {
    case DateRole:
        return day.date.toDateTime();
    case TotalRole:
        return clampedInt(day.total());
    case LabelRole:
        return locale.toString(date, m_compact ? u"ddd"_s : u"MMM d"_s);
    case AccessibleLabelRole:
        return locale.toString(date, u"dddd, MMMM d"_s);
    case AccessibleValueRole:
        return recordedBlocks(day.total(), locale);
    case EmptyRole:
        return day.total() < 1;
    case CompactPathRole:
        return m_compact ? path(std::nullopt) : QString();
    case ThreatsPathRole:
        return m_compact ? QString() : path(Group::threats);
    case TrackersPathRole:
        return m_compact ? QString() : path(Group::trackers);
    case AgentGuardPathRole:
        return m_compact ? QString() : path(Group::agentGuard);
    default:
        return {};
    }
}

QHash<int, QByteArray> ProtectionActivityModel::roleNames() const
{
    return {{DateRole, "date"},
            {TotalRole, "total"},
            {LabelRole, "dayLabel"},
            {AccessibleLabelRole, "accessibleLabel"},
            {AccessibleValueRole, "accessibleValue"},
            {EmptyRole, "empty"},
            {CompactPathRole, "compactPath"},
            {ThreatsPathRole, "threatsPath"},
            {TrackersPathRole, "trackersPath"},
            {AgentGuardPathRole, "agentGuardPath"}};
}

int ProtectionActivityModel::sum() const
{
    return clampedInt(ProtectionActivity::Day::sum(m_activity.days));
}

QString ProtectionActivityModel::sumText() const
{
    return recordedBlocks(ProtectionActivity::Day::sum(m_activity.days));
}

QString ProtectionActivityModel::recordedBlocks(qint64 count, const QLocale &locale)
{
    return QCoreApplication::translate("ProtectionActivityChart", "Recorded blocks · %1")
        .arg(locale.toString(count));
}

int ProtectionActivityModel::threats() const
{
    return clampedInt(
        ProtectionActivity::Day::groupSum(ProtectionActivity::Group::threats, m_activity.days));
}

int ProtectionActivityModel::trackers() const
{
    return clampedInt(
        ProtectionActivity::Day::groupSum(ProtectionActivity::Group::trackers, m_activity.days));
}

int ProtectionActivityModel::agentGuard() const
{
    return clampedInt(ProtectionActivity::Day::groupSum(ProtectionActivity::Group::agentGuard,
                                                        m_activity.days));
}

QString ProtectionActivityModel::countText(int count) const
{
    return QLocale().toString(count);
}

double ProtectionActivityModel::frameHeight() const
{
    return m_compact ? ProtectionChart::compactFrameHeight : ProtectionChart::fullFrameHeight;
}

double ProtectionActivityModel::barWidth() const
{
    return m_compact ? ProtectionChart::compactBarWidth : ProtectionChart::fullBarWidth;
}

} // namespace zoradur
