#include "ConnectionsWorkspace.h"

#include "Explainer/ToolsStore.h"
#include "FilterModel/ConnectionRule.h"
#include "Gaming/CountryNames.h"
#include "Gaming/GeoIP.h"
#include "Models/NameOrder.h"
#include "Platform/Clock.h"
#include "SocketListModel.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>
#include <QLocale>
#include <QUuid>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text, int n = -1)
{
    return QCoreApplication::translate("ConnectionsWorkspace", text, nullptr, n);
}

constexpr const char *socketsText = QT_TRANSLATE_NOOP("ConnectionsWorkspace", "%n sockets");
constexpr const char *signatureUnavailable =
    QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Code signatures are not available on this system.");

// The outcome of a saved rule: allowed or blocked, for 15 minutes or for good.
constexpr const char *savedTexts[2][2] = {
    {QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Saved block rule."),
     QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Saved block rule for 15 minutes.")},
    {QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Saved allow rule."),
     QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Saved allow rule for 15 minutes.")},
};

} // namespace

ConnectionsWorkspace::ConnectionsWorkspace(QObject *parent)
    : QObject(parent)
    , m_visible(new SocketListModel(
              [this](const SocketDestination &row) { return countryOf(row); },
              [this](const QString &endpoint) { return m_tools && m_tools->isFavorite(endpoint); },
              this))
    , m_applications(new SocketListModel({}, {}, this))
{
    m_countryLookup = [](const QString &host) { return GeoIP::shared().country(host); };
    m_loop.setInterval(sampleInterval);
    connect(&m_loop, &QTimer::timeout, this, &ConnectionsWorkspace::tick);
}

ConnectionsWorkspace::~ConnectionsWorkspace() = default;

void ConnectionsWorkspace::setTools(ToolsStore *tools)
{
    if (tools == m_tools)
        return;
    if (m_tools)
        disconnect(m_tools, nullptr, this, nullptr);
    m_tools = tools;
    if (m_tools) {
        connect(m_tools, &ToolsStore::socketsChanged, this, &ConnectionsWorkspace::updateRows);
        connect(m_tools, &ToolsStore::currentSocketIDsChanged, this,
                &ConnectionsWorkspace::updateRows);
        connect(m_tools, &ToolsStore::busyChanged, this, &ConnectionsWorkspace::toolsStateChanged);
        connect(m_tools, &ToolsStore::outputChanged, this,
                &ConnectionsWorkspace::toolsStateChanged);
        connect(m_tools, &ToolsStore::favoritesChanged, this, [this] {
            m_visible->refreshFavorites();
            Q_EMIT selectedSocketChanged();
        });
        // A filter another view leaves for this one becomes the socket search whenever it is
        // left, also while the workspace is open.
        connect(m_tools, &ToolsStore::filterChanged, this, [this] {
            if (m_started)
                takeToolsFilter();
        });
    }
    updateRows();
    Q_EMIT inputsChanged();
    Q_EMIT toolsStateChanged();
}

void ConnectionsWorkspace::setNavigation(WorkspaceNavigation *navigation)
{
    if (navigation == m_navigation)
        return;
    if (m_navigation)
        disconnect(m_navigation, nullptr, this, nullptr);
    m_navigation = navigation;
    if (m_navigation) {
        connect(m_navigation, &WorkspaceNavigation::connectionsPageChanged, this,
                &ConnectionsWorkspace::applyNavigationRequest);
    }
    Q_EMIT inputsChanged();
}

void ConnectionsWorkspace::setDefaults(UserDefaults *defaults)
{
    if (defaults == m_defaults)
        return;
    m_defaults = defaults;
    Q_EMIT inputsChanged();
    Q_EMIT pageChanged();
}

void ConnectionsWorkspace::setCountryLookup(CountryLookup lookup)
{
    m_countryLookup = std::move(lookup);
    updateRows();
}

// --- Pages ---

ConnectionsPage ConnectionsWorkspace::shownPage() const
{
    if (m_page)
        return *m_page;
    const bool showMap = m_defaults ? m_defaults->get(connectionsMapKey)
                                    : connectionsMapKey.defaultValue;
    return showMap ? ConnectionsPage::map : ConnectionsPage::table;
}

void ConnectionsWorkspace::setPageSelection(int page)
{
    if (page < int(ConnectionsPage::table) || page > int(ConnectionsPage::rules))
        return;
    select(ConnectionsPage(page));
}

void ConnectionsWorkspace::select(ConnectionsPage page)
{
    const ConnectionsPage before = shownPage();
    const bool wasSocketPage = isSocketPage();
    if (page == ConnectionsPage::table || page == ConnectionsPage::map) {
        if (m_defaults)
            m_defaults->set(connectionsMapKey, page == ConnectionsPage::map);
        m_page.reset();
    } else {
        m_page = page;
    }
    if (shownPage() != before || isSocketPage() != wasSocketPage)
        Q_EMIT pageChanged();
    if (isSocketPage() != wasSocketPage)
        updateRows();
}

void ConnectionsWorkspace::applyNavigationRequest()
{
    if (!m_navigation)
        return;
    const std::optional<ConnectionsPage> requested = m_navigation->connectionsPage();
    if (!requested)
        return;
    if (*requested == ConnectionsPage::blocked) {
        m_blockedDay = m_navigation->connectionsBlockedDay();
        Q_EMIT blockedDayChanged();
    }
    if (*requested == ConnectionsPage::rules) {
        const QString query = m_navigation->connectionsQuery().value_or(QString());
        if (query != m_rulesQuery) {
            m_rulesQuery = query;
            Q_EMIT rulesQueryChanged();
        }
    }
    select(*requested);
    m_navigation->setConnectionsPage(std::nullopt);
    m_navigation->setConnectionsQuery(std::nullopt);
    m_navigation->setConnectionsBlockedDay(std::nullopt);
}

// --- Filters ---

void ConnectionsWorkspace::setQuery(const QString &query)
{
    if (query == m_query)
        return;
    m_query = query;
    Q_EMIT filtersChanged();
    updateRows();
}

void ConnectionsWorkspace::setHistorical(bool historical)
{
    if (historical == m_historical)
        return;
    m_historical = historical;
    Q_EMIT filtersChanged();
    updateRows();
}

void ConnectionsWorkspace::setLive(bool live)
{
    if (live == m_live)
        return;
    m_live = live;
    Q_EMIT liveChanged();
}

void ConnectionsWorkspace::setCountry(const QString &country)
{
    const std::optional<QString> value =
        country.isEmpty() ? std::nullopt : std::optional<QString>(country);
    if (value == m_country)
        return;
    m_country = value;
    Q_EMIT filtersChanged();
    updateRows();
}

QString ConnectionsWorkspace::countryChip() const
{
    if (!m_country)
        return {};
    return countryFlag(*m_country) + u' ' + regionName(*m_country);
}

void ConnectionsWorkspace::chooseApplication(int pid)
{
    const std::optional<qint32> value = pid < 0 ? std::nullopt : std::optional<qint32>(pid);
    setSelected(std::nullopt);
    if (value == m_process)
        return;
    m_process = value;
    Q_EMIT filtersChanged();
    updateRows();
}

std::optional<QString> ConnectionsWorkspace::countryOf(const SocketDestination &row) const
{
    const auto remote = row.remote();
    if (!remote || !m_countryLookup)
        return std::nullopt;
    return m_countryLookup(remote->first);
}

bool ConnectionsWorkspace::socketMatches(const SocketDestination &row) const
{
    // Cheapest first: the country test parses an address and searches the ranges.
    if (!m_historical && !(m_tools && m_tools->currentSocketIDs().contains(row.id())))
        return false;
    if (m_process && row.pid != *m_process)
        return false;
    if (m_country && countryOf(row) != m_country)
        return false;
    if (!m_query.isEmpty()) {
        const QString text = row.process + u' ' + row.endpoint + u' ' + row.state;
        // The query as typed: a blank in it may match across two fields.
        if (!text.contains(m_query, Qt::CaseInsensitive))
            return false;
    }
    return true;
}

QList<SocketDestination> ConnectionsWorkspace::visibleSockets() const
{
    QList<SocketDestination> rows;
    if (!m_tools || !isSocketPage())
        return rows;
    for (const SocketDestination &row : m_tools->sockets()) {
        if (socketMatches(row))
            rows.append(row);
    }
    return rows;
}

QList<SocketDestination> ConnectionsWorkspace::processSockets() const
{
    QList<SocketDestination> rows;
    if (!m_tools)
        return rows;
    QSet<qint32> seen;
    for (const SocketDestination &row : m_tools->sockets()) {
        if (!m_historical && !m_tools->currentSocketIDs().contains(row.id()))
            continue;
        if (seen.contains(row.pid))
            continue;
        seen.insert(row.pid);
        rows.append(row);
    }
    std::stable_sort(rows.begin(), rows.end(),
                     [](const SocketDestination &a, const SocketDestination &b) {
                         return compareNames(a.process, b.process) < 0;
                     });
    return rows;
}

std::optional<SocketDestination> ConnectionsWorkspace::selectedSocket() const
{
    if (!m_selected || !m_tools)
        return std::nullopt;
    // All rows, not the listed ones: a socket that closed stays inspected.
    for (const SocketDestination &row : m_tools->sockets()) {
        if (row.id() == *m_selected)
            return row;
    }
    return std::nullopt;
}

QString ConnectionsWorkspace::socketCount() const
{
    return translated(socketsText, int(m_visible->rows().size()));
}

void ConnectionsWorkspace::updateRows()
{
    m_visible->setRows(visibleSockets());
    m_applications->setRows(processSockets());
    Q_EMIT rowsChanged();
    const std::optional<SocketDestination> shown = selectedSocket();
    if (shown != m_selectedSocket) {
        m_selectedSocket = shown;
        Q_EMIT selectedSocketChanged();
    }
}

// --- Selection and inspector ---

void ConnectionsWorkspace::setSelectedText(const QString &id)
{
    setSelected(id.isEmpty() ? std::nullopt : std::optional<QString>(id));
}

void ConnectionsWorkspace::setSelected(const std::optional<QString> &id)
{
    if (id == m_selected)
        return;
    m_selected = id;
    setDetail({});
    Q_EMIT selectionChanged();
    const std::optional<SocketDestination> shown = selectedSocket();
    if (shown != m_selectedSocket) {
        m_selectedSocket = shown;
        Q_EMIT selectedSocketChanged();
    }
}

QString ConnectionsWorkspace::selectedProcess() const
{
    return m_selectedSocket ? m_selectedSocket->process : QString();
}

QString ConnectionsWorkspace::selectedSummary() const
{
    if (!m_selectedSocket)
        return {};
    return u"PID "_s + QString::number(m_selectedSocket->pid) + u" · "_s
           + m_selectedSocket->transport;
}

QString ConnectionsWorkspace::selectedEndpoint() const
{
    return m_selectedSocket ? m_selectedSocket->endpoint : QString();
}

QString ConnectionsWorkspace::selectedObserved() const
{
    if (!m_selectedSocket)
        return {};
    return translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Observed "))
           + QLocale().toString(m_selectedSocket->date.toDateTime().toLocalTime().time(),
                                QLocale::ShortFormat);
}

QString ConnectionsWorkspace::selectedRemote() const
{
    const auto remote = m_selectedSocket ? m_selectedSocket->remote() : std::nullopt;
    if (!remote)
        return {};
    return remote->first + translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", " · port "))
           + remote->second;
}

bool ConnectionsWorkspace::selectedHasRemote() const
{
    return m_selectedSocket && m_selectedSocket->remote().has_value();
}

QString ConnectionsWorkspace::favoriteTitle() const
{
    const bool favorite = m_selectedSocket && m_tools && m_tools->isFavorite(m_selectedSocket->endpoint);
    return favorite ? translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Remove favorite"))
                    : translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", "Favorite destination"));
}

bool ConnectionsWorkspace::canSaveRule() const
{
    return m_store && m_store->preferences().profile != NetworkProfile::unrestricted;
}

QString ConnectionsWorkspace::profileNote() const
{
    if (!m_store)
        return {};
    return translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", "New connections in "))
           + m_store->preferences().profile.title()
           + translated(QT_TRANSLATE_NOOP("ConnectionsWorkspace", ", with the filter on"));
}

void ConnectionsWorkspace::setDetail(const QString &detail)
{
    if (detail == m_detail)
        return;
    m_detail = detail;
    Q_EMIT detailChanged();
}

void ConnectionsWorkspace::setInspecting(bool inspecting)
{
    if (inspecting == m_inspecting)
        return;
    m_inspecting = inspecting;
    Q_EMIT inspectingChanged();
}

void ConnectionsWorkspace::toggleFavorite()
{
    if (m_selectedSocket && m_tools)
        m_tools->toggleFavorite(m_selectedSocket->endpoint);
}

void ConnectionsWorkspace::runSocketTool(
    const std::function<void(QObject *context, std::function<void(QString)> done)> &operation)
{
    if (!m_selectedSocket || m_inspecting)
        return;
    setInspecting(true);
    const std::optional<QString> noted = m_selected;
    operation(this, [this, noted](const QString &text) {
        if (m_selected == noted)
            setDetail(text);
        setInspecting(false);
    });
}

void ConnectionsWorkspace::resolveName()
{
    if (!m_tools || !m_selectedSocket)
        return;
    const QString endpoint = m_selectedSocket->endpoint;
    QPointer<ToolsStore> tools = m_tools;
    runSocketTool([tools, endpoint](QObject *context, std::function<void(QString)> done) {
        tools->reverseLookup(endpoint, context, std::move(done));
    });
}

void ConnectionsWorkspace::signature()
{
    // Programs on this system carry no code signature to check.
    runSocketTool([](QObject *, std::function<void(QString)> done) {
        done(translated(signatureUnavailable));
    });
}

void ConnectionsWorkspace::saveDestinationRule(bool allowed)
{
    if (!m_store || !m_selectedSocket)
        return;
    const auto remote = m_selectedSocket->remote();
    if (!remote)
        return;
    const Date now = m_store->clock().now();
    const QString app = u"process:"_s + m_selectedSocket->process;
    m_store->modifyPreferences([&](SavedPreferences &preferences) {
        QList<ConnectionRule> rules = preferences.connectionRules.value_or(QList<ConnectionRule>());
        std::optional<Date> expires;
        if (m_temporary)
            expires = now.addingSeconds(temporaryRuleSeconds);
        // Pressed twice, the button saves two rules: nothing looks for an equal one.
        rules.append(ConnectionRule::make(app, remote->first, remote->second, m_direction,
                                          allowed, preferences.profile.rawValue, expires,
                                          std::nullopt, std::nullopt));
        preferences.connectionRules = rules;
    });
    setDetail(translated(savedTexts[allowed ? 1 : 0][m_temporary ? 1 : 0]));
}

// --- Sampling ---

void ConnectionsWorkspace::takeToolsFilter()
{
    if (!m_tools || m_tools->filter().isEmpty())
        return;
    const QString filter = m_tools->filter();
    m_tools->setFilter(QString());
    setQuery(filter);
    select(ConnectionsPage::table);
}

void ConnectionsWorkspace::start()
{
    if (m_started)
        return;
    m_started = true;
    takeToolsFilter();
    applyNavigationRequest();
    tick();
    m_loop.start();
}

void ConnectionsWorkspace::tick()
{
    if (m_live && isSocketPage() && m_tools && !m_tools->busy())
        m_tools->refreshSockets();
}

void ConnectionsWorkspace::refresh()
{
    if (m_tools)
        m_tools->refreshSockets();
}

} // namespace zoradur
