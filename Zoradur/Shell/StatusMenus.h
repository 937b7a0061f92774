#pragma once

#include "StatusContextMenu.h"

#include <QObject>

#include <memory>

class QMenu;

namespace zoradur {

class AppServices;

// The right-click menus of the main and the Wi-Fi menu-bar items (the keep-awake item has
// none). Each is emptied and refilled from its description every time it is about to show,
// and opening one marks the right-click hint as seen. The tray opens them on a right click or
// a Control-click, so the app needs no mouse monitor of its own.
class StatusMenus : public QObject
{
    Q_OBJECT

public:
    explicit StatusMenus(AppServices &services, QObject *parent = nullptr);
    ~StatusMenus() override;

    QMenu *mainMenu() const { return m_mainMenu.get(); }
    QMenu *wifiMenu() const { return m_wifiMenu.get(); }

private:
    void prepare(StatusContextMenu &description, QMenu &menu);
    void fill(QMenu &menu, const QList<StatusMenuEntry> &entries, StatusContextMenu &description);

    AppServices &m_services;
    StatusContextMenu m_main;
    StatusContextMenu m_wifi;
    std::unique_ptr<QMenu> m_mainMenu;
    std::unique_ptr<QMenu> m_wifiMenu;
};

} // namespace zoradur
