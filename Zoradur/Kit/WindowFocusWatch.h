#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Tells when a shown window loses the keyboard to any other window or to another app. Qt still
// counts a transient window as active while the window it belongs to has the keyboard, so its
// `active` flag does not say when a click went back to that window.
class WindowFocusWatch : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QWindow *window READ window WRITE setWindow NOTIFY windowChanged)

public:
    explicit WindowFocusWatch(QObject *parent = nullptr);

    QWindow *window() const { return m_window; }
    void setWindow(QWindow *window);

Q_SIGNALS:
    void windowChanged();
    void lost();

private:
    QPointer<QWindow> m_window;
};

} // namespace zoradur
