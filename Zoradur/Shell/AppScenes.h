#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickWindow>
#include <QStringList>
#include <QVariantMap>

#include <memory>
#include <optional>

class QQmlEngine;

namespace zoradur {

class AppServices;

// The app's surfaces, made from the views over one engine built over the services: the
// dashboard window, the approvals window and the panels of the three menu-bar items (the main
// item's is the popover). The approvals presenter opens its window through it. It also
// carries the window actions: a request to open the dashboard closes any open panel, then
// opens or raises the dashboard and gives it the keyboard. The first time the dashboard shows,
// the services start.
class AppScenes : public QObject
{
    Q_OBJECT

public:
    enum class Panel { main, wifi, awake };

    explicit AppScenes(AppServices &services, QObject *parent = nullptr);
    ~AppScenes() override;

    // Makes every surface, hidden; false with the errors when a view could not be made.
    bool load();
    QStringList errors() const { return m_errors; }

    QQuickWindow *dashboard() const { return m_dashboard; }
    QQuickWindow *approvals() const { return m_approvals; }
    QQuickWindow *panel(Panel panel) const;

    // Shows a menu-bar item's panel under the item's place on the screen (or closes it when
    // it is open).
    void togglePanel(Panel panel, QPoint anchor);
    bool hasVisibleWindow() const;

    // The panel's height: the screen's usable height less 20 points, at most 820 (820 with no
    // screen).
    [[nodiscard]] static int panelHeight(std::optional<int> availableScreenHeight);

private:
    QQuickWindow *createWindow(const QString &url);
    QQuickWindow *createPanel(const QString &url, const QString &title,
                              const QVariantMap &properties);
    void openDashboard();
    void openApprovals();
    void dismissPanels();

    AppServices &m_services;
    std::unique_ptr<QQmlEngine> m_engine;
    QPointer<QQuickWindow> m_dashboard;
    QPointer<QQuickWindow> m_approvals;
    QList<QQuickWindow *> m_panels;
    QList<QObject *> m_owned;
    QStringList m_errors;
};

} // namespace zoradur
