#include "TipController.h"

#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QEvent>
#include <QApplicationStateChangeEvent>

#include <cmath>

namespace zoradur {

TipController::TipController(const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_clock(clock)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.monotonicSeconds()); });
}

TipController::~TipController()
{
    removeMonitors();
}

QUuid TipController::schedule(const QString &text)
{
    const QUuid id = QUuid::createUuid();
    m_timer.stop();
    m_current = id;
    m_text = text;
    m_deadline = m_clock.monotonicSeconds() + delaySeconds;
    installMonitors();
    if (m_state == State::idle)
        setState(State::waiting);
    else
        Q_EMIT stateChanged();
    m_timer.start(static_cast<int>(std::ceil(delaySeconds * 1000)));
    return id;
}

void TipController::dismiss(const QUuid &id)
{
    if (!m_current.isNull() && m_current == id)
        hide();
}

void TipController::hide()
{
    m_timer.stop();
    m_current = QUuid();
    removeMonitors();
    if (m_state != State::idle) {
        setState(State::idle);
        Q_EMIT hidden();
    }
}

void TipController::tick(double now)
{
    if (m_current.isNull() || now < m_deadline)
        return;
    // Due: a visible tip is refilled and moved for the newer request.
    m_deadline = HUGE_VAL;
    setState(State::showing);
    Q_EMIT showRequested(m_text);
}

void TipController::installMonitors()
{
    if (m_monitorsInstalled)
        return;
    if (QCoreApplication *application = QCoreApplication::instance()) {
        application->installEventFilter(this);
        m_monitorsInstalled = true;
    }
}

void TipController::removeMonitors()
{
    if (!m_monitorsInstalled)
        return;
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
    m_monitorsInstalled = false;
}

bool TipController::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::Wheel:
        hide();
        break;
    case QEvent::ApplicationStateChange:
        // The nearest this desktop comes to seeing a click in another application: ours stops
        // being the active one.
        if (static_cast<QApplicationStateChangeEvent *>(event)->applicationState()
            != Qt::ApplicationActive)
            hide();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void TipController::setState(State state)
{
    if (m_state == state)
        return;
    m_state = state;
    Q_EMIT stateChanged();
}

} // namespace zoradur
