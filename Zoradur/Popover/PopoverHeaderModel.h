#pragma once

#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "PopoverHealth.h"
#include "Shell/NetworkPlibState.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/TrafficStore.h"

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// The popover's verdict block: the status glyph, the title (the verdict, "VPN down" while the
// kill switch blocks, "Offline") and the pill that names how the computer is connected.
class PopoverHeaderModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::TrafficStore *store READ store WRITE setStore NOTIFY inputsChanged
                   REQUIRED)
    Q_PROPERTY(zoradur::WorkspaceNavigation *navigation MEMBER m_navigation NOTIFY inputsChanged
                   REQUIRED)
    // None until the services have started.
    Q_PROPERTY(zoradur::KillSwitchMonitor *killSwitch READ killSwitch WRITE setKillSwitch
                   NOTIFY inputsChanged)
    // The latest sample's verdict, state and Wi-Fi name; none without diagnostics.
    Q_PROPERTY(zoradur::DiagnosticStore *diagnostics READ diagnostics WRITE setDiagnostics
                   NOTIFY inputsChanged)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QColor titleColor READ titleColor NOTIFY changed)
    // The title is the verdict, a button that opens Health.
    Q_PROPERTY(bool titleOpensHealth READ titleOpensHealth NOTIFY changed)
    Q_PROPERTY(bool blocking READ blocking NOTIFY changed)
    Q_PROPERTY(QString pillSymbol READ pillSymbol NOTIFY changed)
    Q_PROPERTY(QString pillText READ pillText NOTIFY changed)
    Q_PROPERTY(QString pillTip READ pillTip NOTIFY changed)

public:
    struct Title
    {
        QString text;
        QColor color;
        bool opensHealth = false;

        bool operator==(const Title &) const = default;
    };

    // What the pill reads about the connection; the Wi-Fi name only while connected and not
    // wired, the proxy's name only while a local proxy client's tunnel carries the traffic.
    struct Connection
    {
        std::optional<QString> wifiName;
        QString networkKind;
        std::optional<QString> proxyName;
        bool metered = false;
        // Which address families go through a tunnel, when known.
        std::optional<QString> familySplitLine;
    };

    struct Pill
    {
        QString symbol;
        QString text;
        QString tip;

        bool operator==(const Pill &) const = default;
    };

    explicit PopoverHeaderModel(QObject *parent = nullptr);

    // First match: blocking, the verdict while connected, else offline.
    [[nodiscard]] static Title title(bool blocking, bool connected, const PopoverHealth &health);
    [[nodiscard]] static Pill pill(const Connection &connection);

    TrafficStore *store() const { return m_store; }
    void setStore(TrafficStore *store);
    KillSwitchMonitor *killSwitch() const { return m_killSwitch; }
    void setKillSwitch(KillSwitchMonitor *killSwitch);
    DiagnosticStore *diagnostics() const { return m_diagnostics; }
    void setDiagnostics(DiagnosticStore *diagnostics);

    QString title() const { return currentTitle().text; }
    QColor titleColor() const { return currentTitle().color; }
    bool titleOpensHealth() const { return currentTitle().opensHealth; }
    // The kill switch holds traffic back while the VPN is down.
    bool blocking() const;
    QString pillSymbol() const { return currentPill().symbol; }
    QString pillText() const { return currentPill().text; }
    QString pillTip() const { return currentPill().tip; }
    // The mascot's state as the menu-bar item shows it.
    NetworkPlibState glyphState() const;

    // The glyph button: the dashboard as it was when it is open or minimised, else on its
    // Overview.
    Q_INVOKABLE void openDashboard();

Q_SIGNALS:
    void inputsChanged();
    // Something the block shows may have changed.
    void changed();

private:
    Title currentTitle() const;
    Pill currentPill() const;

    QPointer<TrafficStore> m_store;
    QPointer<WorkspaceNavigation> m_navigation;
    QPointer<KillSwitchMonitor> m_killSwitch;
    QList<QMetaObject::Connection> m_connections;
    QMetaObject::Connection m_killSwitchConnection;
    QPointer<DiagnosticStore> m_diagnostics;
    QList<QMetaObject::Connection> m_diagnosticsConnections;
};

} // namespace zoradur
