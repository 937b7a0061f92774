#include "WindowFocusWatch.h"

#include <QGuiApplication>

namespace zoradur {

WindowFocusWatch::WindowFocusWatch(QObject *parent)
    : QObject(parent)
{
    connect(qGuiApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focus) {
        if (m_window && m_window->isVisible() && focus != m_window)
            Q_EMIT lost();
    });
}

void WindowFocusWatch::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    m_window = window;
    Q_EMIT windowChanged();
}

} // namespace zoradur
