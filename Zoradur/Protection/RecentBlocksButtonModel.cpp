#include "RecentBlocksButtonModel.h"

#include "FilterControl/FilterController.h"
#include "Platform/Clock.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

RecentBlocksButtonModel::RecentBlocksButtonModel(QObject *parent)
    : QObject(parent)
{
    m_dayTurn.setInterval(60'000);
    connect(&m_dayTurn, &QTimer::timeout, this, &RecentBlocksButtonModel::changed);
    m_dayTurn.start();
}

void RecentBlocksButtonModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void RecentBlocksButtonModel::setFiltering(FilterController *filtering)
{
    if (m_filtering == filtering)
        return;
    if (m_filtering)
        disconnect(m_filtering, nullptr, this, nullptr);
    m_filtering = filtering;
    if (filtering) {
        connect(filtering, &FilterController::activeChanged, this,
                &RecentBlocksButtonModel::changed);
        connect(&filtering->eventJournal(), &FilterEventJournal::eventsChanged, this,
                &RecentBlocksButtonModel::changed);
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void RecentBlocksButtonModel::setSampleCount(int count)
{
    if (m_sampleCount == count)
        return;
    m_sampleCount = count;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

bool RecentBlocksButtonModel::shown() const
{
    return count().has_value();
}

std::optional<qint64> RecentBlocksButtonModel::count() const
{
    if (m_sampleCount >= 0)
        return m_sampleCount;
    if (!m_services || !m_filtering || !m_filtering->isActive())
        return std::nullopt;
    return blockedTodayCount(m_filtering->eventJournal().events(), m_services->clock().now(),
                             m_services->calendar());
}

QString RecentBlocksButtonModel::label() const
{
    const std::optional<qint64> today = count();
    return today ? labelFor(*today) : QString();
}

QString RecentBlocksButtonModel::labelFor(qint64 count)
{
    const QString text = count == 0
        ? QCoreApplication::translate("RecentBlocksButton", "nothing blocked today")
        : QCoreApplication::translate("RecentBlocksButton", "%Ln blocked today", nullptr,
                                      int(std::min<qint64>(count, INT_MAX)));
    return u"· "_s + text;
}

} // namespace zoradur
