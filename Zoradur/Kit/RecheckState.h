#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// Guards a recheck button against running its check twice: working is the owner's `busy`
// or a run this button started and that has not finished. A click starts a run only when
// nothing is working.
class RecheckState : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool busy READ busy WRITE setBusy NOTIFY changed REQUIRED)
    Q_PROPERTY(bool running READ running NOTIFY changed)
    Q_PROPERTY(bool working READ working NOTIFY changed)

public:
    explicit RecheckState(QObject *parent = nullptr);

    bool busy() const { return m_busy; }
    void setBusy(bool busy);
    bool running() const { return m_running; }
    bool working() const { return m_busy || m_running; }

    // Starts a run unless something is working; true when the action is to run now.
    Q_INVOKABLE bool begin();
    // The action has returned.
    Q_INVOKABLE void finish();

Q_SIGNALS:
    void changed();

private:
    bool m_busy = false;
    bool m_running = false;
};

} // namespace zoradur
