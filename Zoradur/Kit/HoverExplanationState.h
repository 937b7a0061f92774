#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// When a hover explanation's popover is open: after the pointer has rested on the view for
// 0.25 s, or at once on a click, which toggles it. Leaving the view closes it at once and
// cancels a pending opening. The view's timer reports the delay through delayElapsed with the
// token it was started for, so a delay that was cancelled opens nothing.
class HoverExplanationState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool showing READ showing WRITE setShowing NOTIFY showingChanged)
    Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)
    Q_PROPERTY(int token READ token NOTIFY pendingChanged)
    Q_PROPERTY(int delay READ delay CONSTANT)

public:
    static constexpr int delayMilliseconds = 250;

    explicit HoverExplanationState(QObject *parent = nullptr);

    bool showing() const { return m_showing; }
    // The popover was closed by the platform (click outside, Escape).
    void setShowing(bool showing);
    bool pending() const { return m_pending; }
    int token() const { return m_token; }
    int delay() const { return delayMilliseconds; }

    Q_INVOKABLE void hoverChanged(bool hovering);
    Q_INVOKABLE void tapped();
    Q_INVOKABLE void delayElapsed(int token);

Q_SIGNALS:
    void showingChanged();
    void pendingChanged();

private:
    void cancelPending();

    bool m_showing = false;
    bool m_pending = false;
    int m_token = 0;
};

} // namespace zoradur
