#include "ContentViewModel.h"

#include "PopoverTabs.h"
#include "Shell/ShellDefaults.h"
#include "Kit/Theme.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ContentViewModel::ContentViewModel(QObject *parent)
    : QObject(parent)
    , m_tab(PopoverTabs::overview.toString())
{
    for (const PopoverTabs::Tab &tab : PopoverTabs::tabs) {
        auto *option = new SegmentOption(this);
        option->setValue(tab.value.toString());
        option->setTitle(PopoverTabs::title(tab));
        option->setTint(Theme::accent());
        m_options.append(option);
    }
}

ContentViewModel::~ContentViewModel()
{
    // A popover that goes away while open leaves no surface behind.
    if (m_shown && m_diagnostics)
        m_diagnostics->setSurface(m_surfaceID, std::nullopt);
}

void ContentViewModel::setStore(TrafficStore *store)
{
    if (store == m_store)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_storeConnections))
        disconnect(connection);
    m_storeConnections.clear();
    m_store = store;
    if (store) {
        m_storeConnections = {
            connect(store, &TrafficStore::preferencesChanged, this,
                    &ContentViewModel::preferencesChanged),
            connect(store, &TrafficStore::preferencesChanged, this,
                    &ContentViewModel::meteredChanged),
            connect(store, &TrafficStore::lastMeteredChanged, this,
                    &ContentViewModel::meteredChanged),
            connect(store, &TrafficStore::networkPathChanged, this,
                    &ContentViewModel::meteredChanged),
            connect(store, &TrafficStore::networkPathChanged, this,
                    &ContentViewModel::refreshTabOptions),
            connect(store, &TrafficStore::errorTextChanged, this, &ContentViewModel::refreshAlert),
        };
    }
    refreshTabOptions();
    refreshAlert();
    Q_EMIT inputsChanged();
    Q_EMIT meteredChanged();
}

void ContentViewModel::setNavigation(WorkspaceNavigation *navigation)
{
    if (navigation == m_navigation)
        return;
    disconnect(m_navigateConnection);
    m_navigation = navigation;
    if (navigation) {
        // Only a text names a tab; any other object leaves the popover as it is.
        m_navigateConnection = connect(navigation, &WorkspaceNavigation::navigateRequested, this,
                                       [this](const QVariant &object) {
                                           if (object.typeId() == QMetaType::QString)
                                               setTab(object.toString());
                                       });
    }
    Q_EMIT inputsChanged();
}

void ContentViewModel::setDiagnostics(DiagnosticStore *diagnostics)
{
    if (diagnostics == m_diagnostics)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_diagnosticsConnections))
        disconnect(connection);
    m_diagnosticsConnections.clear();
    // A popover showing while the store changes moves its surface over.
    if (m_shown && m_diagnostics)
        m_diagnostics->setSurface(m_surfaceID, std::nullopt);
    m_diagnostics = diagnostics;
    if (diagnostics) {
        m_diagnosticsConnections = {
            connect(diagnostics, &DiagnosticStore::snapshotChanged, this,
                    &ContentViewModel::refreshTabOptions),
            connect(diagnostics, &DiagnosticStore::findingsLevelChanged, this,
                    &ContentViewModel::refreshTabOptions),
            connect(diagnostics, &DiagnosticStore::errorChanged, this,
                    &ContentViewModel::refreshAlert),
        };
        if (m_shown)
            registerSurface();
    }
    refreshTabOptions();
    refreshAlert();
    Q_EMIT inputsChanged();
}

void ContentViewModel::setShown(bool shown)
{
    if (shown == m_shown)
        return;
    m_shown = shown;
    if (shown)
        appear();
    else
        disappear();
    Q_EMIT shownChanged();
}

void ContentViewModel::appear()
{
    registerSurface();
    // The settings as they are now are the ones a later change is compared with.
    m_pushedPreferences = m_store ? std::optional(m_store->preferences()) : std::nullopt;
    if (!m_compact)
        return;
    if (m_defaults) {
        m_defaults->set(ShellDefaults::hintsMenuOpens,
                        m_defaults->get(ShellDefaults::hintsMenuOpens) + 1);
    }
    // An outage is what the person opened the popover for.
    if (m_store && m_store->connected()
        && PopoverHealth::current(m_diagnostics).tone == PopoverHealth::Tone::outage)
        setTab(PopoverTabs::health.toString());
}

void ContentViewModel::disappear()
{
    if (m_diagnostics)
        m_diagnostics->setSurface(m_surfaceID, std::nullopt);
    m_pushedPreferences.reset();
}

void ContentViewModel::registerSurface()
{
    if (!m_diagnostics)
        return;
    const std::optional<bool> radar = PopoverTabs::radarFlag(m_tab);
    m_diagnostics->setSurface(m_surfaceID, radar ? std::optional(DiagnosticStore::Surface{
                                                       *radar, m_compact})
                                                 : std::nullopt);
}

void ContentViewModel::setTab(const QString &tab)
{
    if (tab == m_tab)
        return;
    m_tab = tab;
    if (m_shown)
        registerSurface();
    Q_EMIT tabChanged();
}

ContentViewModel::Content ContentViewModel::contentOf(QStringView tab)
{
    if (tab == PopoverTabs::health)
        return Content::Health;
    if (tab == PopoverTabs::radar)
        return Content::Radar;
    if (tab == PopoverTabs::speed)
        return Content::Speed;
    if (tab == PopoverTabs::activity)
        return Content::History;
    return Content::Overview;
}

QList<QObject *> ContentViewModel::tabOptions() const
{
    return {m_options.cbegin(), m_options.cend()};
}

void ContentViewModel::refreshTabOptions()
{
    const bool connected = m_store && m_store->connected();
    const PopoverHealth health = PopoverHealth::current(m_diagnostics);
    SegmentOption *healthTab = m_options.at(1);
    healthTab->setBadge(health.healthBadge(connected, std::nullopt));
    healthTab->setAccessibilityTitle(health.healthAccessibilityTitle(connected));
}

bool ContentViewModel::metered() const
{
    return m_store && m_store->isMetered();
}

void ContentViewModel::preferencesChanged()
{
    if (!m_shown || !m_store || !m_filtering)
        return;
    // The store tells every change, also one that leaves the record as it was.
    const SavedPreferences &preferences = m_store->preferences();
    if (m_pushedPreferences == preferences)
        return;
    m_pushedPreferences = preferences;
    m_filtering->pushPolicy({preferences, m_store->budgetReached(), m_store->quotaReachedApps(),
                             m_store->isMetered()});
}

PopoverAlert::Errors ContentViewModel::errors() const
{
    const std::optional<QString> diagnostics =
        m_diagnostics ? m_diagnostics->error() : std::nullopt;
    if (!m_store)
        return {std::nullopt, std::nullopt, diagnostics};
    const std::optional<QString> action = m_store->actionError();
    return {m_store->preferencesSaveError(), action ? action : m_store->monitoringError(),
            diagnostics};
}

void ContentViewModel::refreshAlert()
{
    const PopoverAlert::Errors current = errors();
    // A save that works again makes its next failure worth telling, whatever its text.
    if (!current.preferencesSave)
        m_dismissedSave.reset();
    const std::optional<PopoverAlert::Shown> next = PopoverAlert::next(current, m_dismissedSave);
    if (next == m_alert)
        return;
    m_alert = next;
    Q_EMIT alertChanged();
}

void ContentViewModel::dismissAlert()
{
    if (!m_alert)
        return;
    switch (m_alert->source) {
    case PopoverAlert::Source::preferencesSave:
        m_dismissedSave = m_alert->message;
        break;
    case PopoverAlert::Source::traffic:
        if (m_store)
            m_store->setErrorText(std::nullopt);
        break;
    case PopoverAlert::Source::diagnostics:
        if (m_diagnostics)
            m_diagnostics->setError(std::nullopt);
        break;
    }
    refreshAlert();
}

void ContentViewModel::openHealth()
{
    setTab(PopoverTabs::health.toString());
}

void ContentViewModel::selectShortcut(int digit)
{
    if (digit < 1 || digit > int(PopoverTabs::tabs.size()))
        return;
    setTab(PopoverTabs::tabs.at(std::size_t(digit - 1)).value.toString());
}

void ContentViewModel::openDashboardOn(const QString &section)
{
    if (!m_navigation)
        return;
    m_navigation->setSelection(section);
    m_navigation->openDashboard();
}

void ContentViewModel::openConnections()
{
    openDashboardOn(u"Connections"_s);
}

void ContentViewModel::openSettings()
{
    openDashboardOn(u"Settings"_s);
}

void ContentViewModel::showDestinations(const QString &app)
{
    if (m_tools) {
        m_tools->setFilter(app);
        m_tools->setSection(u"Connections"_s);
    }
    openDashboardOn(u"Connections"_s);
    // The sockets are read once the dashboard is on its way.
    if (m_tools)
        QMetaObject::invokeMethod(m_tools, &ToolsStore::refreshSockets, Qt::QueuedConnection);
}

} // namespace zoradur
