#include "AppScenes.h"

#include "AppServices.h"
#include "ApprovalServices.h"
#include "Approvals/ApprovalPresenter.h"
#include "UiEngine.h"
#include "WorkspaceNavigation.h"

#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QScreen>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr int panelWidth = 360;
constexpr int tallestPanel = 820;

} // namespace

AppScenes::AppScenes(AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_engine(std::make_unique<QQmlEngine>())
{
    prepareEngine(*m_engine, services);
    WorkspaceNavigation &navigation = services.navigation();
    connect(&navigation, &WorkspaceNavigation::dismissMenuBarRequested, this,
            &AppScenes::dismissPanels);
    connect(&navigation, &WorkspaceNavigation::openDashboardRequested, this,
            &AppScenes::openDashboard);
    connect(&navigation, &WorkspaceNavigation::toolsRequested, this, [&navigation] {
        navigation.setSelection(u"Tools"_s);
        navigation.openDashboard();
    });
    connect(&navigation, &WorkspaceNavigation::settingsRequested, this, [&navigation] {
        navigation.setSelection(u"Settings"_s);
        navigation.openDashboard();
    });
}

AppScenes::~AppScenes()
{
    if (ApprovalServices *approvals = m_services.approvals())
        approvals->presenter().detach();
    // Windows go before the engine that made them.
    qDeleteAll(m_owned);
}

bool AppScenes::load()
{
    m_dashboard = createWindow(u"qrc:/qt/qml/Zoradur/Dashboard/DashboardWindow.qml"_s);
    m_approvals = createWindow(u"qrc:/qt/qml/Zoradur/Approvals/ApprovalsWindow.qml"_s);
    const QString panel = u"qrc:/qt/qml/Zoradur/Shell/MenuBarPanel.qml"_s;
    const QString wifi = tr("Wi-Fi & Bluetooth");
    const QString awake = tr("Keep awake");
    m_panels = {createPanel(u"qrc:/qt/qml/Zoradur/Popover/ContentView.qml"_s, tr("Zoradur"),
                            {{u"compact"_s, true}}),
                createPanel(panel, wifi, {{u"title"_s, wifi}}),
                createPanel(panel, awake, {{u"title"_s, awake}})};
    if (!m_errors.isEmpty())
        return false;

    // The approvals window opens at the top trailing corner of the screen.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        m_approvals->setPosition(area.right() - m_approvals->width() - 12, area.top() + 12);
    }
    m_services.navigation().setDashboardWindow(m_dashboard);
    // From now on held connections are fetched, and new ones open the approvals window.
    if (ApprovalServices *approvals = m_services.approvals()) {
        approvals->presenter().attach([this] { openApprovals(); },
                                      [this] { m_services.navigation().dismissMenuBar(); });
    }
    // Whichever surface appears first starts the services; the start runs once.
    connect(m_dashboard, &QWindow::visibleChanged, this, [this](bool visible) {
        if (visible)
            m_services.startServices();
    });
    return true;
}

QQuickWindow *AppScenes::createWindow(const QString &url)
{
    QQmlComponent component(m_engine.get(), QUrl(url));
    QObject *made = component.create();
    auto *window = qobject_cast<QQuickWindow *>(made);
    if (!window) {
        m_errors.append(component.errorString().isEmpty() ? url + u" is not a window"_s
                                                          : component.errorString());
        delete made;
        return nullptr;
    }
    m_owned.append(window);
    return window;
}

QQuickWindow *AppScenes::createPanel(const QString &url, const QString &title,
                                     const QVariantMap &properties)
{
    QQmlComponent component(m_engine.get(), QUrl(url));
    auto *window = new QQuickWindow;
    m_owned.append(window);
    window->setFlags(Qt::Popup | Qt::FramelessWindowHint);
    window->setTitle(title);
    QObject *made = component.createWithInitialProperties(properties);
    auto *content = qobject_cast<QQuickItem *>(made);
    if (!content) {
        m_errors.append(component.errorString());
        delete made;
        return window;
    }
    m_owned.prepend(content);
    content->setParentItem(window->contentItem());
    const QScreen *screen = QGuiApplication::primaryScreen();
    const int height =
        panelHeight(screen ? std::optional(screen->availableGeometry().height()) : std::nullopt);
    window->resize(panelWidth, height);
    content->setSize(QSizeF(panelWidth, height));
    return window;
}

QQuickWindow *AppScenes::panel(Panel panel) const
{
    return m_panels.value(qsizetype(panel));
}

void AppScenes::togglePanel(Panel which, QPoint anchor)
{
    QQuickWindow *window = panel(which);
    if (!window)
        return;
    if (window->isVisible()) {
        window->hide();
        return;
    }
    dismissPanels();
    window->setPosition(anchor.x() - window->width() / 2, anchor.y());
    window->show();
    window->requestActivate();
}

bool AppScenes::hasVisibleWindow() const
{
    return (m_dashboard && m_dashboard->isVisible()) || (m_approvals && m_approvals->isVisible());
}

int AppScenes::panelHeight(std::optional<int> availableScreenHeight)
{
    if (!availableScreenHeight)
        return tallestPanel;
    return std::min(*availableScreenHeight - 20, tallestPanel);
}

void AppScenes::openDashboard()
{
    if (!m_dashboard)
        return;
    if (m_dashboard->visibility() == QWindow::Minimized)
        m_dashboard->showNormal();
    else
        m_dashboard->show();
    // The offscreen platform has no stacking order and says so on every raise.
    if (QGuiApplication::platformName() != "offscreen"_L1)
        m_dashboard->raise();
    m_dashboard->requestActivate();
}

// Shows the window, or brings it forward; Wayland compositors may leave it unfocused.
void AppScenes::openApprovals()
{
    if (!m_approvals)
        return;
    m_approvals->show();
    if (QGuiApplication::platformName() != "offscreen"_L1)
        m_approvals->raise();
    m_approvals->requestActivate();
}

void AppScenes::dismissPanels()
{
    for (QQuickWindow *window : std::as_const(m_panels)) {
        if (window && window->isVisible())
            window->hide();
    }
}

} // namespace zoradur
