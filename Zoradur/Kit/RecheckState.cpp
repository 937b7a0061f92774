#include "RecheckState.h"

namespace zoradur {

RecheckState::RecheckState(QObject *parent)
    : QObject(parent)
{ }

void RecheckState::setBusy(bool busy)
{
    if (m_busy == busy)
        return;
    m_busy = busy;
    Q_EMIT changed();
}

bool RecheckState::begin()
{
    if (m_busy || m_running)
        return false;
    m_running = true;
    Q_EMIT changed();
    return true;
}

void RecheckState::finish()
{
    if (!m_running)
        return;
    m_running = false;
    Q_EMIT changed();
}

} // namespace zoradur
