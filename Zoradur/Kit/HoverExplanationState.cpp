#include "HoverExplanationState.h"

namespace zoradur {

HoverExplanationState::HoverExplanationState(QObject *parent)
    : QObject(parent)
{ }

void HoverExplanationState::setShowing(bool showing)
{
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

void HoverExplanationState::hoverChanged(bool hovering)
{
    cancelPending();
    if (hovering) {
        ++m_token;
        m_pending = true;
        Q_EMIT pendingChanged();
    } else {
        setShowing(false);
    }
}

void HoverExplanationState::tapped()
{
    cancelPending();
    setShowing(!m_showing);
}

void HoverExplanationState::delayElapsed(int token)
{
    if (!m_pending || token != m_token)
        return;
    m_pending = false;
    Q_EMIT pendingChanged();
    setShowing(true);
}

void HoverExplanationState::cancelPending()
{
    if (!m_pending)
        return;
    m_pending = false;
    ++m_token;
    Q_EMIT pendingChanged();
}

} // namespace zoradur
