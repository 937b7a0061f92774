#include "SettingsAnchorRequests.h"

#include "InterimSettingsPages.h"
#include "Shell/WorkspaceNavigation.h"

#include <QPointer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

SettingsAnchorRequests::SettingsAnchorRequests(QObject *parent)
    : QObject(parent)
    , m_defer(timerDefer())
{ }

SettingsAnchorRequests::SettingsAnchorRequests(WorkspaceNavigation &navigation, DeferStep defer,
                                               QObject *parent)
    : QObject(parent)
    , m_defer(defer ? std::move(defer) : timerDefer())
{
    setNavigation(&navigation);
}

void SettingsAnchorRequests::setNavigation(WorkspaceNavigation *navigation)
{
    if (navigation == m_navigation)
        return;
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
    m_navigation = navigation;
    if (m_navigation) {
        connect(m_navigation, &WorkspaceNavigation::settingsAnchorChanged, this, [this] {
            if (m_shown)
                takeAnchorRequest();
        });
        connect(m_navigation, &WorkspaceNavigation::selectionChanged, this, [this] {
            if (m_shown)
                openProfilesIfSelected();
        });
    }
    Q_EMIT navigationChanged();
}

void SettingsAnchorRequests::appear()
{
    m_shown = true;
    openProfilesIfSelected();
    takeAnchorRequest();
}

void SettingsAnchorRequests::disappear()
{
    m_shown = false;
}

bool SettingsAnchorRequests::isPageAnchor(const QString &anchor)
{
    return InterimSettingsPages::pages().contains(anchor);
}

void SettingsAnchorRequests::takeAnchorRequest()
{
    if (!m_navigation)
        return;
    const std::optional<QString> anchor = m_navigation->settingsAnchor();
    if (!anchor)
        return;
    // Handled once: the request is cleared before anything else happens.
    m_navigation->setSettingsAnchor(std::nullopt);
    reveal(*anchor);
}

// Once the change that showed the page has settled: the selection changes again, and the
// window is still choosing the page for the first change.
void SettingsAnchorRequests::openProfilesIfSelected()
{
    if (!m_navigation || m_navigation->selection() != "Profiles"_L1)
        return;
    m_defer(0, this, [this] {
        if (m_shown && m_navigation && m_navigation->selection() == "Profiles"_L1)
            m_navigation->openSettings(u"profiles"_s);
    });
}

void SettingsAnchorRequests::reveal(const QString &anchor)
{
    QPointer<WorkspaceNavigation> navigation = m_navigation;
    m_defer(revealDelay, this, [this, navigation, anchor] {
        const bool page = isPageAnchor(anchor);
        Q_EMIT scrollRequested(anchor, page);
        if (page || !navigation)
            return;
        navigation->setSettingsHighlight(anchor);
        // Each reveal clears only its own highlight: a newer one stays lit.
        m_defer(highlightDuration, this, [navigation, anchor] {
            if (navigation && navigation->settingsHighlight() == anchor)
                navigation->setSettingsHighlight(std::nullopt);
        });
    });
}

} // namespace zoradur
