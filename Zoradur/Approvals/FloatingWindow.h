#pragma once

#include <QMetaObject>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Placed behind the approvals window's content, it makes the hosting window a floating panel:
// a tool window above the others, without the window manager's frame (the content's
// background moves it), and, where the window system lets a program ask (X11's window
// managers), on every desktop. Wayland compositors decide placement, stacking and activation
// themselves; there the window may open behind others until the person brings it forward.
class FloatingWindow : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

public:
    static constexpr Qt::WindowFlags flags =
        Qt::Tool | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint;

    explicit FloatingWindow(QQuickItem *parent = nullptr);

    // Applies the panel's settings to a window; repeated calls change nothing.
    static void apply(QWindow &window);
    // X11 only: asks the window manager to show the window on every desktop.
    static bool showOnEveryDesktop(QWindow &window);

protected:
    void itemChange(ItemChange change, const ItemChangeData &value) override;

private:
    QMetaObject::Connection m_shown;
};

} // namespace zoradur
