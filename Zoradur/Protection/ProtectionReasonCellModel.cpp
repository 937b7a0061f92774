#include "ProtectionReasonCellModel.h"

#include "Protection/ProtectCommand.h"
#include "Protection/ProtectionText.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

namespace zoradur {

ProtectionReasonCellModel::ProtectionReasonCellModel(QObject *parent)
    : QObject(parent)
{ }

void ProtectionReasonCellModel::setServices(ProtectionViewServices *services)
{
    if (m_services == services)
        return;
    m_services = services;
    Q_EMIT servicesChanged();
}

void ProtectionReasonCellModel::setDetail(const ProtectionDetail &detail)
{
    if (m_detail == detail)
        return;
    m_detail = detail;
    Q_EMIT changed();
}

// The two enumerations list the kinds in the same order.
static_assert(int(ProtectionReasonCellModel::Kind::Malware) == int(ProtectionDetail::Kind::malware));
static_assert(int(ProtectionReasonCellModel::Kind::AgentGuard)
              == int(ProtectionDetail::Kind::agentGuard));

ProtectionReasonCellModel::Kind ProtectionReasonCellModel::kind() const
{
    return static_cast<Kind>(m_detail.kind);
}

void ProtectionReasonCellModel::setKind(Kind kind)
{
    ProtectionDetail detail = m_detail;
    detail.kind = static_cast<ProtectionDetail::Kind>(kind);
    setDetail(detail);
}

void ProtectionReasonCellModel::setList(const QString &list)
{
    ProtectionDetail detail = m_detail;
    detail.list = list;
    setDetail(detail);
}

void ProtectionReasonCellModel::setHost(const QString &host)
{
    ProtectionDetail detail = m_detail;
    detail.host = host;
    setDetail(detail);
}

QString ProtectionReasonCellModel::tag() const
{
    return ProtectionText::kindName(m_detail.kind);
}

QString ProtectionReasonCellModel::listText() const
{
    return m_detail.kind == ProtectionDetail::Kind::agentGuard
        ? ProtectionText::agentRuleName(m_detail.list)
        : m_detail.list;
}

QString ProtectionReasonCellModel::explanation() const
{
    return ProtectionText::explanation(m_detail);
}

QString ProtectionReasonCellModel::allowTip() const
{
    return QCoreApplication::translate(
               "ProtectionReasonCell",
               "No Protection list or rule applies to %1 from now on. Undo it in Settings › "
               "Protection.")
        .arg(m_detail.host);
}

void ProtectionReasonCellModel::allowSite()
{
    TrafficStore *traffic = m_services ? m_services->traffic() : nullptr;
    if (!traffic)
        return;
    traffic->modifyPreferences([host = m_detail.host](SavedPreferences &preferences) {
        (void)zoradur::allowSite(host, preferences);
    });
}

} // namespace zoradur
