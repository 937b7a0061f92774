#include "StatusItems.h"

#include "AppServices.h"
#include "Diagnostics/DiagnosticStore.h"
#include "MenuBarStatus.h"
#include "PlibGeometry.h"
#include "ShellDefaults.h"
#include "StatusMenus.h"
#include "WiFiAttentionText.h"

#include <QCursor>
#include <QGuiApplication>
#include <QIcon>
#include <QPainter>
#include <QPalette>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// The mascot's outline in the panel's text colour (trays do not tint template images).
QIcon mascotIcon()
{
    QImage image(48, 44, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(2, 2);
    PlibGeometry::FittedPath fitted = PlibGeometry::fittedPath();
    fitted.pen.setColor(QGuiApplication::palette().color(QPalette::WindowText));
    painter.setPen(fitted.pen);
    painter.drawPath(fitted.path);
    painter.end();
    return QIcon(QPixmap::fromImage(image));
}

struct ItemDefinition
{
    AppScenes::Panel panel;
    const DefaultsKey<bool> *visible;
    const char *tip;
};

const ItemDefinition definitions[] = {
    {AppScenes::Panel::main, &ShellDefaults::mainMenuVisible, QT_TR_NOOP("Zoradur")},
    {AppScenes::Panel::wifi, &ShellDefaults::wifiMenuVisible, QT_TR_NOOP("Wi-Fi & Bluetooth")},
    {AppScenes::Panel::awake, &ShellDefaults::awakeMenuVisible, QT_TR_NOOP("Keep awake")},
};

} // namespace

StatusItems::StatusItems(AppServices &services, AppScenes &scenes, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_scenes(scenes)
{ }

StatusItems::~StatusItems() = default;

bool StatusItems::show()
{
    if (!QSystemTrayIcon::isSystemTrayAvailable())
        return false;
    m_mainStatus = new MenuBarStatus(m_services.trafficStore(), m_services.userDefaults(),
                                     m_services.clock(), this);
    connect(m_mainStatus, &MenuBarStatus::changed, this, &StatusItems::redrawMain);
    // The phase also follows time (an association's grace, a sample's age): the main item's
    // redraws, which come with every traffic reading, carry the Wi-Fi tip along.
    connect(m_mainStatus, &MenuBarStatus::changed, this, &StatusItems::retipWifi);
    if (DiagnosticStore *diagnostics = m_services.diagnosticStore()) {
        using Signal = void (DiagnosticStore::*)();
        for (const Signal signal :
             {Signal(&DiagnosticStore::radioChanged), Signal(&DiagnosticStore::snapshotChanged),
              Signal(&DiagnosticStore::joiningChanged), Signal(&DiagnosticStore::associatedAtChanged),
              Signal(&DiagnosticStore::wifiAddressedChanged)})
            connect(diagnostics, signal, this, &StatusItems::retipWifi);
    }
    m_menus = new StatusMenus(m_services, this);
    connect(&m_services.userDefaults(), &UserDefaults::changed, this, [this](const QString &key) {
        for (const ItemDefinition &definition : definitions) {
            if (definition.visible->key() == key)
                update();
        }
    });
    update();
    return true;
}

void StatusItems::update()
{
    bool anyShown = false;
    for (std::size_t index = 0; index < std::size(definitions); ++index) {
        const ItemDefinition &definition = definitions[index];
        std::unique_ptr<QSystemTrayIcon> &item = m_items.at(index);
        const bool visible = ShellDefaults::flag(m_services.userDefaults(), *definition.visible);
        if (!visible) {
            item.reset();
            if (index == 0)
                m_mainImageKey = 0;
            continue;
        }
        anyShown = true;
        if (item)
            continue;
        item = std::make_unique<QSystemTrayIcon>(mascotIcon());
        item->setToolTip(tr(definition.tip));
        if (definition.panel == AppScenes::Panel::main)
            item->setContextMenu(m_menus->mainMenu());
        else if (definition.panel == AppScenes::Panel::wifi)
            item->setContextMenu(m_menus->wifiMenu());
        const AppScenes::Panel panel = definition.panel;
        QSystemTrayIcon *icon = item.get();
        connect(icon, &QSystemTrayIcon::activated, this,
                [this, panel, icon](QSystemTrayIcon::ActivationReason reason) {
                    if (reason != QSystemTrayIcon::Trigger)
                        return;
                    const QRect place = icon->geometry();
                    const QPoint anchor = place.isValid()
                        ? QPoint(place.center().x(), place.bottom() + 4)
                        : QCursor::pos();
                    m_scenes.togglePanel(panel, anchor);
                });
        item->show();
    }
    if (anyShown)
        m_services.startServices();
    // The services, when they have started, bring the kill switch's padlock.
    m_mainStatus->setKillSwitch(m_services.killSwitchMonitor());
    m_mainStatus->setDiagnostics(m_services.diagnosticStore());
    redrawMain();
    retipWifi();
}

void StatusItems::redrawMain()
{
    QSystemTrayIcon *main = m_items.at(0).get();
    if (!main || !m_mainStatus)
        return;
    // The rates change every second; the tray hears of a new icon only when the picture did.
    const qreal scale = qGuiApp->devicePixelRatio();
    const QColor colour = QGuiApplication::palette().color(QPalette::WindowText);
    // Pictures come from a cache, so an unchanged one keeps its key.
    const qint64 key = m_mainStatus->picture(scale, colour).image.cacheKey();
    if (key != m_mainImageKey) {
        m_mainImageKey = key;
        main->setIcon(m_mainStatus->icon(scale, colour));
    }
    if (const QString tip = m_mainStatus->toolTip(); main->toolTip() != tip)
        main->setToolTip(tip);
}

void StatusItems::retipWifi()
{
    QSystemTrayIcon *wifi = m_items.at(1).get();
    if (!wifi)
        return;
    const DiagnosticStore *diagnostics = m_services.diagnosticStore();
    const std::optional<WiFiAttention> phase =
        diagnostics ? diagnostics->wifiPhase(m_services.clock().now()) : std::nullopt;
    const QString tip = phase ? wifiAttentionText(*phase) : tr(definitions[1].tip);
    if (wifi->toolTip() != tip)
        wifi->setToolTip(tip);
}

} // namespace zoradur
