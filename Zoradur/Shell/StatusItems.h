#pragma once

#include "AppScenes.h"

#include <QObject>
#include <QSystemTrayIcon>

#include <array>
#include <memory>

namespace zoradur {

class AppServices;
class MenuBarStatus;
class StatusMenus;

// The three menu-bar items as tray icons (main, Wi-Fi, keep-awake), each shown while its
// visibility default is on; a click opens the item's panel. The first item to appear starts
// the services. Without a system tray (offscreen, some desktops) there are none.
class StatusItems : public QObject
{
    Q_OBJECT

public:
    StatusItems(AppServices &services, AppScenes &scenes, QObject *parent = nullptr);
    ~StatusItems() override;

    // Shows the items whose defaults are on; false when the desktop has no tray.
    bool show();

private:
    void update();
    // The main item shows the mascot's state and the chosen readings.
    void redrawMain();
    // The Wi-Fi item's tip says why the joined Wi-Fi needs attention, when it does.
    void retipWifi();

    AppServices &m_services;
    AppScenes &m_scenes;
    std::array<std::unique_ptr<QSystemTrayIcon>, 3> m_items;
    MenuBarStatus *m_mainStatus = nullptr;
    StatusMenus *m_menus = nullptr;
    qint64 m_mainImageKey = 0;
};

} // namespace zoradur
