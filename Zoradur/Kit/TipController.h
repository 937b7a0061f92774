#pragma once

#include <QObject>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class Clock;

// The one hover tip of the application: at most one tip is pending or shown at a time. A view
// schedules its text when the pointer enters it and dismisses its own request when the pointer
// leaves; the tip shows after the pointer has rested 0.45 s. Any mouse press, key press or
// scroll anywhere in the application hides it (the event still reaches its target).
//
// Only this application's events are seen: the desktop does not tell an application about
// clicks in other applications. A click that activates another application makes ours
// inactive, which hides the tip too; a scroll over another window that takes no focus does not.
class TipController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The tip controller belongs to the kit's services.")
    Q_PROPERTY(State state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString text READ text NOTIFY stateChanged)

public:
    enum class State { idle, waiting, showing };
    Q_ENUM(State)

    static constexpr double delaySeconds = 0.45;

    explicit TipController(const Clock &clock, QObject *parent = nullptr);
    ~TipController() override;

    // Starts a new request for `text` and returns its id; a visible tip stays where it is until
    // the new delay has passed.
    QUuid schedule(const QString &text);
    // Hides the tip only when `id` is the current request.
    void dismiss(const QUuid &id);
    // Hides the tip and ends the current request, whoever owns it.
    void hide();
    // Shows the pending tip once its delay has passed by `now` (monotonic seconds).
    void tick(double now);

    State state() const { return m_state; }
    QString text() const { return m_state == State::idle ? QString() : m_text; }
    QUuid current() const { return m_current; }
    bool monitorsInstalled() const { return m_monitorsInstalled; }

Q_SIGNALS:
    void stateChanged();
    // The tip is to be put on screen at once, beside the pointer.
    void showRequested(const QString &text);
    void hidden();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void installMonitors();
    void removeMonitors();
    void setState(State state);

    const Clock &m_clock;
    QTimer m_timer;
    State m_state = State::idle;
    QUuid m_current;
    QString m_text;
    double m_deadline = 0;
    bool m_monitorsInstalled = false;
};

} // namespace zoradur
