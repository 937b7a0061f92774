#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <functional>

namespace zoradur {

class AppBundles;
class ApprovalAutoDecider;
class ApprovalCenter;
class Clock;
class Explainer;
class FilterController;
class TrafficStore;

// Decides when the approvals window shows. New held approvals first go to the automatic
// decider; the window opens when its run returns or after four seconds, whichever comes
// first, if anything still needs the person, and again when the run returns. A request to see
// an approval (from an agent or the command line) opens it at once, closing the menu-bar
// panel. Until the window is wired (`attach`) nothing opens, and the filter controller does
// not fetch held connections either. Main thread.
class ApprovalPresenter : public QObject
{
    Q_OBJECT

public:
    // Seconds the decider gets before the person sees what it has not settled.
    static constexpr double openDelay = 4.0;

    struct Dependencies
    {
        ApprovalCenter &approvals;
        ApprovalAutoDecider &decider;
        TrafficStore &store;
        FilterController &filter;
        const Explainer &explainer;
        const AppBundles &bundles;
        const Clock &clock;
    };

    explicit ApprovalPresenter(Dependencies dependencies, QObject *parent = nullptr);
    ~ApprovalPresenter() override;

    // The window is there: `openWindow` shows (or raises) it, `dismissMenuBar` closes the
    // menu-bar panel. From now on the controller fetches held connections.
    void attach(std::function<void()> openWindow, std::function<void()> dismissMenuBar);
    // The window is gone: nothing opens and nothing is fetched for it any more.
    void detach();
    bool isAttached() const { return bool(m_openWindow); }

    // Some group that the decider neither works on nor settled, or any destination question.
    [[nodiscard]] bool needsPerson() const;
    // The timer's step: opens the window for every wait whose four seconds have passed (a
    // monotonic reading).
    void tick(double now);
    // Waits for a decider run still under way.
    qsizetype waiting() const { return m_waits.size(); }

private:
    struct Wait
    {
        quint64 id;
        double deadline;
    };

    void pendingChanged();
    void requestedChanged();
    void open();
    void scheduleTick();

    ApprovalCenter &m_approvals;
    ApprovalAutoDecider &m_decider;
    QPointer<TrafficStore> m_store;
    QPointer<FilterController> m_filter;
    const Explainer &m_explainer;
    const AppBundles &m_bundles;
    const Clock &m_clock;
    std::function<void()> m_openWindow;
    std::function<void()> m_dismissMenuBar;
    QStringList m_pendingIDs;
    QList<Wait> m_waits;
    quint64 m_nextWait = 0;
    QTimer m_timer;
};

} // namespace zoradur
