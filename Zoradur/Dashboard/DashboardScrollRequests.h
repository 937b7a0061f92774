#pragma once

#include "Shell/DeferStep.h"

#include <QObject>
#include <QString>
#include <QVariant>

#include <array>

namespace zoradur {

class WorkspaceNavigation;

// Carries out the navigation model's four scroll requests on the dashboard's scrolling page
// area (radar section, speed-test comparison, agent network log, connection doctor). Each
// handler runs when the area appears and again whenever its request's identity changes, a
// running one being cancelled first; leaving the area cancels them all. A handler waits for
// the page to be laid out, scrolls only when the request's page is showing (the request
// otherwise stays set) and then clears the request, but only while the model still holds the
// one it acted on, so a newer request is never lost. While the area shows, a new selection
// scrolls it back to the top.
class DashboardScrollRequests : public QObject
{
    Q_OBJECT

public:
    static constexpr auto topAnchor = "dashboard-top";
    // How long the doctor request waits, so the Health page has placed the panel.
    static constexpr int doctorWait = 90;

    // Without a `defer`, waits run on the event loop's timers.
    explicit DashboardScrollRequests(WorkspaceNavigation &navigation, DeferStep defer = {},
                                     QObject *parent = nullptr);

    // The scrolling page area came on screen, or left it.
    void appear();
    void disappear();
    bool isShown() const { return m_shown; }

Q_SIGNALS:
    // Scroll the area so that the item carrying `anchor` is at the top; `animated` asks for
    // the doctor's spring.
    void scrollRequested(const QString &anchor, bool animated);

private:
    enum Kind { radar, speedComparison, agentLog, doctor, kindCount };

    struct Handler
    {
        // What restarts the handler when it changes.
        QVariant identity;
        // Bumped to cancel a waiting run.
        quint64 run = 0;
    };

    QVariant identity(Kind kind) const;
    // The request's value, to tell whether the model still holds the remembered one.
    QVariant request(Kind kind) const;
    void requestChanged(Kind kind);
    void start(Kind kind);
    void begin(Kind kind, quint64 run);
    void finish(Kind kind, const QVariant &remembered);
    void clear(Kind kind);

    WorkspaceNavigation &m_navigation;
    DeferStep m_defer;
    bool m_shown = false;
    std::array<Handler, kindCount> m_handlers{};
};

} // namespace zoradur
