#include "PopoverHeaderModel.h"

#include "Platform/Clock.h"

#include "FilterControl/KillSwitchState.h"
#include "Kit/Theme.h"

#include <QCoreApplication>
#include <QWindow>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

PopoverHeaderModel::PopoverHeaderModel(QObject *parent)
    : QObject(parent)
{ }

PopoverHeaderModel::Title PopoverHeaderModel::title(bool blocking, bool connected,
                                                    const PopoverHealth &health)
{
    if (blocking) {
        return {QCoreApplication::translate("PopoverHeader", "VPN down",
                                            "Popover title while the VPN kill switch blocks"),
                Theme::red(), false};
    }
    if (connected)
        return {health.verdict, health.toneColor(), true};
    return {QCoreApplication::translate("PopoverHeader", "Offline"), Theme::primaryText(), false};
}

PopoverHeaderModel::Pill PopoverHeaderModel::pill(const Connection &connection)
{
    Pill pill;
    pill.symbol = connection.wifiName ? u"wifi"_s : u"network"_s;
    pill.text = connection.wifiName.value_or(connection.networkKind);
    if (connection.proxyName) {
        pill.text += u" · "_s
            + QCoreApplication::translate("PopoverHeader", "via %1",
                                          "Popover tag after the connection kind: a proxy such "
                                          "as mihomo (Kumo) carries the traffic")
                  .arg(*connection.proxyName);
    }
    if (connection.metered)
        pill.text += u" · "_s + QCoreApplication::translate("PopoverHeader", "Metered");
    if (connection.proxyName)
        pill.tip = connection.familySplitLine.value_or(QString());
    else if (connection.metered)
        pill.tip = QCoreApplication::translate(
            "PopoverHeader",
            "How you’re connected. Metered: data here is limited or costs money.");
    else
        pill.tip = QCoreApplication::translate("PopoverHeader", "How you’re connected");
    return pill;
}

void PopoverHeaderModel::setStore(TrafficStore *store)
{
    if (store == m_store)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_store = store;
    if (store) {
        m_connections = {
            connect(store, &TrafficStore::networkPathChanged, this, &PopoverHeaderModel::changed),
            connect(store, &TrafficStore::preferencesChanged, this, &PopoverHeaderModel::changed),
            connect(store, &TrafficStore::lastMeteredChanged, this, &PopoverHeaderModel::changed),
        };
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void PopoverHeaderModel::setKillSwitch(KillSwitchMonitor *killSwitch)
{
    if (killSwitch == m_killSwitch)
        return;
    disconnect(m_killSwitchConnection);
    m_killSwitch = killSwitch;
    if (killSwitch) {
        m_killSwitchConnection = connect(killSwitch, &KillSwitchMonitor::stateChanged, this,
                                         &PopoverHeaderModel::changed);
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void PopoverHeaderModel::setDiagnostics(DiagnosticStore *diagnostics)
{
    if (diagnostics == m_diagnostics)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_diagnosticsConnections))
        disconnect(connection);
    m_diagnosticsConnections.clear();
    m_diagnostics = diagnostics;
    if (diagnostics) {
        m_diagnosticsConnections = {
            connect(diagnostics, &DiagnosticStore::snapshotChanged, this,
                    &PopoverHeaderModel::changed),
            connect(diagnostics, &DiagnosticStore::findingsLevelChanged, this,
                    &PopoverHeaderModel::changed),
        };
    }
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

bool PopoverHeaderModel::blocking() const
{
    return m_killSwitch && m_killSwitch->state() && m_killSwitch->state()->isBlocking();
}

NetworkPlibState PopoverHeaderModel::glyphState() const
{
    // Without a diagnostic sample the time plays no part: the state is offline or checking.
    const Date now = m_diagnostics ? m_diagnostics->clock().now() : Date();
    return PlibState::evaluate(m_store && m_store->connected(),
                               PlibState::snapshotFacts(m_diagnostics), now);
}

PopoverHeaderModel::Title PopoverHeaderModel::currentTitle() const
{
    return title(blocking(), m_store && m_store->connected(),
                 PopoverHealth::current(m_diagnostics));
}

PopoverHeaderModel::Pill PopoverHeaderModel::currentPill() const
{
    // The Wi-Fi name and the proxy come from the latest diagnostic sample.
    Connection connection;
    if (m_store) {
        connection.networkKind = m_store->networkKind();
        connection.metered = m_store->isMetered();
    }
    if (m_store && m_store->connected() && m_diagnostics && m_diagnostics->snapshot()) {
        const DiagnosticSnapshot &sample = *m_diagnostics->snapshot();
        if (!sample.wiredInterface)
            connection.wifiName = sample.radio.ssid;
        if (sample.viaProxy == true)
            connection.proxyName = sample.via;
    }
    return pill(connection);
}

void PopoverHeaderModel::openDashboard()
{
    if (!m_navigation)
        return;
    const QWindow *dashboard = m_navigation->dashboardWindow();
    const bool open = dashboard
        && (dashboard->isVisible() || dashboard->visibility() == QWindow::Minimized);
    if (!open)
        m_navigation->setSelection(u"Overview"_s);
    m_navigation->openDashboard();
}

} // namespace zoradur
