#include "StatusMenus.h"

#include "AppServices.h"
#include "Hints.h"
#include "Models/Calendar.h"
#include "SymbolCatalog.h"
#include "Theme.h"
#include "Traffic/TrafficStore.h"

#include <QApplication>
#include <QMenu>
#include <QMessageBox>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

StatusContextMenu::AppActions appActions(AppServices &services)
{
    return {
        [] {
            QMessageBox::about(nullptr, QCoreApplication::translate("StatusMenus", "About Zoradur"),
                               u"Zoradur "_s + QCoreApplication::applicationVersion());
        },
        [] { QCoreApplication::quit(); },
        [&services] { services.exportUsage(); },
    };
}

StatusContextMenu::Dependencies dependencies(AppServices &services)
{
    return {services.navigation(),
            services.updates(),
            services.userDefaults(),
            services.trafficStore(),
            appActions(services),
            [&services] { return services.killSwitchMonitor(); },
            [&services] { return services.appSessions(); },
            [&services] { return services.diagnosticStore(); }};
}

QIcon symbolIcon(const QString &name, const QColor &color)
{
    const std::optional<QString> path = SymbolCatalog::shipped().menuImagePath(name);
    if (!path)
        return {};
    const qreal scale = qGuiApp->devicePixelRatio();
    QImage image = SymbolCatalog::render(*path, QSize(15, 15) * scale, color);
    image.setDevicePixelRatio(scale);
    return QIcon(QPixmap::fromImage(image));
}

} // namespace

StatusMenus::StatusMenus(AppServices &services, QObject *parent)
    : QObject(parent)
    , m_services(services)
    , m_main(dependencies(services), false)
    , m_wifi(dependencies(services), true)
    , m_mainMenu(std::make_unique<QMenu>())
    , m_wifiMenu(std::make_unique<QMenu>())
{
    prepare(m_main, *m_mainMenu);
    prepare(m_wifi, *m_wifiMenu);
}

StatusMenus::~StatusMenus() = default;

void StatusMenus::prepare(StatusContextMenu &description, QMenu &menu)
{
    menu.setFont(Theme::makeFont(13));
    connect(&menu, &QMenu::aboutToShow, this, [this, &description, &menu] {
        Hints::markSeen(m_services.userDefaults(), u"rightClick"_s);
        description.rebuild(m_services.clock().now(), Calendar::current());
        menu.clear();
        fill(menu, description.entries(), description);
    });
}

void StatusMenus::fill(QMenu &menu, const QList<StatusMenuEntry> &entries,
                       StatusContextMenu &description)
{
    const QColor symbolColor = menu.palette().color(QPalette::Text);
    for (const StatusMenuEntry &entry : entries) {
        switch (entry.kind) {
        case StatusMenuEntry::Kind::separator:
            menu.addSeparator();
            break;
        case StatusMenuEntry::Kind::submenu: {
            QMenu *submenu = menu.addMenu(entry.title);
            fill(*submenu, entry.children, description);
            break;
        }
        case StatusMenuEntry::Kind::action: {
            QAction *item = menu.addAction(entry.title);
            item->setEnabled(entry.enabled);
            if (entry.checked) {
                item->setCheckable(true);
                item->setChecked(*entry.checked);
            }
            if (!entry.key.isEmpty())
                item->setShortcut(QKeySequence(u"Ctrl+"_s + entry.key));
            if (!entry.symbol.isEmpty())
                item->setIcon(symbolIcon(entry.symbol, symbolColor));
            item->setToolTip(entry.toolTip);
            const int tag = entry.tag;
            connect(item, &QAction::triggered, this,
                    [&description, tag] { description.invoke(tag); });
            break;
        }
        }
    }
    menu.setToolTipsVisible(true);
}

} // namespace zoradur
