#include "DashboardAlert.h"

namespace zoradur {

void DashboardAlert::update(const Errors &errors)
{
    m_errors = errors;
    if (m_acknowledgedSave != m_errors.preferencesSave)
        m_acknowledgedSave.reset();
}

std::optional<DashboardAlert::Presented> DashboardAlert::presented() const
{
    if (m_errors.diagnostics)
        return Presented{Source::diagnostics, *m_errors.diagnostics};
    if (m_errors.preferencesSave && m_errors.preferencesSave != m_acknowledgedSave)
        return Presented{Source::preferencesSave, *m_errors.preferencesSave};
    if (m_errors.action)
        return Presented{Source::traffic, *m_errors.action};
    if (m_errors.monitoring)
        return Presented{Source::traffic, *m_errors.monitoring};
    return std::nullopt;
}

std::optional<DashboardAlert::Source> DashboardAlert::dismiss()
{
    const std::optional<Presented> shown = presented();
    if (!shown)
        return std::nullopt;
    if (shown->source == Source::preferencesSave)
        m_acknowledgedSave = shown->message;
    return shown->source;
}

} // namespace zoradur
