#pragma once

#include "Shell/DeferStep.h"
#include "Shell/WorkspaceNavigation.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// How the settings page takes up the navigation model's one-shot `settingsAnchor`: it reads
// and clears the anchor while the page is on screen, waits a moment for the page to be laid
// out, scrolls to the anchor and lights its row up for 1.6 seconds (unless a newer highlight
// replaced it meanwhile). It also turns the dashboard's "Profiles" selection into Settings at
// the "profiles" row.
class SettingsAnchorRequests : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation READ navigation WRITE setNavigation NOTIFY
                   navigationChanged REQUIRED)

public:
    static constexpr int revealDelay = 90;
    static constexpr int highlightDuration = 1600;

    // Without a `defer`, the waits run on the event loop's timers.
    explicit SettingsAnchorRequests(QObject *parent = nullptr);
    SettingsAnchorRequests(WorkspaceNavigation &navigation, DeferStep defer,
                           QObject *parent = nullptr);

    WorkspaceNavigation *navigation() const { return m_navigation; }
    void setNavigation(WorkspaceNavigation *navigation);

    // The page came on screen, or left it.
    Q_INVOKABLE void appear();
    Q_INVOKABLE void disappear();

    // A page's own name scrolls to its top and lights nothing up.
    [[nodiscard]] static bool isPageAnchor(const QString &anchor);

Q_SIGNALS:
    void navigationChanged();
    // Scroll to the item carrying `anchor`: a page to the top, a row a fifth of the way down.
    void scrollRequested(const QString &anchor, bool page);

private:
    void follow();
    void takeAnchorRequest();
    void openProfilesIfSelected();
    void reveal(const QString &anchor);

    WorkspaceNavigation *m_navigation = nullptr;
    DeferStep m_defer;
    bool m_shown = false;
};

} // namespace zoradur
