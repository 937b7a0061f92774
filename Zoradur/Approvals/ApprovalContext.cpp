#include "ApprovalContext.h"

#include <QFileInfo>

namespace zoradur {

ApprovalContext::ApprovalContext(Parts parts, QObject *parent)
    : QObject(parent)
    , m_parts(std::move(parts))
{ }

QSet<QString> ApprovalContext::organisationBlocked() const
{
    return m_parts.organisationBlocked ? m_parts.organisationBlocked() : QSet<QString>();
}

void ApprovalContext::recordMeasurement(const QString &feature, const QString &result) const
{
    if (m_parts.recordMeasurement)
        m_parts.recordMeasurement(feature, result);
}

QString ApprovalContext::appName(const QString &bundlePath)
{
    return QFileInfo(bundlePath).completeBaseName();
}

} // namespace zoradur
