#include "MenuBarStatus.h"

#include "Kit/SourceBinding.h"

#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"
#include "Traffic/TrafficStore.h"

#include <QPixmap>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

MenuBarStatus::MenuBarStatus(const TrafficStore *traffic, const UserDefaults &defaults,
                             const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_traffic(traffic)
    , m_defaults(defaults)
    , m_clock(clock)
{
    if (traffic) {
        using Signal = void (TrafficStore::*)();
        for (const Signal signal :
             {Signal(&TrafficStore::readyChanged), Signal(&TrafficStore::ratesChanged),
              Signal(&TrafficStore::networkPathChanged), Signal(&TrafficStore::usageChanged),
              Signal(&TrafficStore::preferencesChanged),
              Signal(&TrafficStore::budgetSessionChanged)}) {
            connect(traffic, signal, this, &MenuBarStatus::changed);
        }
    }
    connect(&defaults, &UserDefaults::changed, this, [this](const QString &key) {
        if (MenuBarReadingSettings::isSettingKey(key))
            Q_EMIT changed();
    });
}

MenuBarReadingFacts MenuBarStatus::facts() const
{
    MenuBarReadingFacts facts;
    if (const TrafficStore *traffic = m_traffic) {
        facts.connected = traffic->connected();
        facts.ready = traffic->ready();
        facts.download = traffic->download();
        facts.upload = traffic->upload();
        facts.budgetOn = traffic->budgetMode() != NetworkBudgetMode::off;
        facts.allowanceBytes = traffic->allowanceBytes();
        facts.periodUsed = traffic->periodUsed();
    }
    return facts;
}

NetworkPlibState MenuBarStatus::state() const
{
    const bool connected = m_traffic && m_traffic->connected();
    return PlibState::evaluate(connected, PlibState::snapshotFacts(m_diagnostics), m_clock.now());
}

void MenuBarStatus::setKillSwitch(const KillSwitchMonitor *monitor)
{
    if (!rebindSource(this, m_killSwitch, monitor, &KillSwitchMonitor::stateChanged,
                      &MenuBarStatus::changed))
        return;
    Q_EMIT changed();
}

void MenuBarStatus::setDiagnostics(const DiagnosticStore *diagnostics)
{
    if (!rebindSource(this, m_diagnostics, diagnostics, &DiagnosticStore::snapshotChanged,
                      &MenuBarStatus::changed))
        return;
    Q_EMIT changed();
}

bool MenuBarStatus::blocked() const
{
    return m_killSwitch && m_killSwitch->state() && m_killSwitch->state()->isBlocking();
}

QList<MenuBarReading> MenuBarStatus::readings() const
{
    return menuBarReadings(MenuBarReadingSettings::read(m_defaults), facts(), m_clock.now());
}

MenuBarStatusImages::Picture MenuBarStatus::picture(double scale, const QColor &color)
{
    return m_images.picture(state(), readings(), blocked(), scale, color);
}

QIcon MenuBarStatus::icon(double scale, const QColor &color)
{
    return QIcon(QPixmap::fromImage(picture(scale, color).image));
}

QString MenuBarStatus::toolTip() const
{
    QStringList lines{MenuBarStatusImages::tip(state(), blocked())};
    for (const MenuBarReading &reading : readings())
        lines.append(reading.label + u' ' + reading.value);
    return lines.join(u'\n');
}

} // namespace zoradur
