#include "WindowChrome.h"

#include "PaletteWindowGuard.h"

#include <QGuiApplication>
#include <QPalette>
#include <QQuickWindow>

namespace zoradur {

WindowChrome::WindowChrome(QQuickItem *parent)
    : QQuickItem(parent)
    , m_backgroundColor(QGuiApplication::palette().color(QPalette::Window))
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void WindowChrome::setClear(bool clear)
{
    if (m_clear == clear)
        return;
    m_clear = clear;
    Q_EMIT clearChanged();
    apply();
}

void WindowChrome::setBackgroundColor(const QColor &color)
{
    if (m_backgroundColor == color)
        return;
    m_backgroundColor = color;
    Q_EMIT backgroundColorChanged();
    apply();
}

bool WindowChrome::movesWindow() const
{
    const QQuickWindow *hosting = window();
    return hosting && !PaletteWindowGuard::isHeld(*hosting);
}

void WindowChrome::apply()
{
    QQuickWindow *hosting = window();
    if (!hosting)
        return;
    const QColor background = m_clear ? QColor(Qt::transparent) : m_backgroundColor;
    if (hosting->color() != background)
        hosting->setColor(background);
}

void WindowChrome::itemChange(ItemChange change, const ItemChangeData &value)
{
    QQuickItem::itemChange(change, value);
    if (change == ItemSceneChange)
        apply();
}

void WindowChrome::mousePressEvent(QMouseEvent *event)
{
    // The window manager moves the window; where it cannot (offscreen), the press does nothing.
    if (movesWindow() && window()->startSystemMove())
        event->accept();
    else
        event->ignore();
}

} // namespace zoradur
