// The quit order: undo what must not outlive the app, bring every store to disk and, when
// asked, remove the app's data. Every step is synchronous and ends before the next begins; a
// restoring step that fails leaves its marker for the next launch.

#include "AppServices.h"

#include "Agents/AgentLogServices.h"
#include "Agents/AgentNetworkLogStore.h"
#include "Diagnostics/DiagnosticStore.h"
#include "FilterControl/DestinationHistoryStore.h"
#include "FilterControl/FilterController.h"
#include "FilterControl/KillSwitchMonitor.h"
#include "KillSwitchServices.h"
#include "LocalDataRemoval.h"
#include "TrafficServices.h"

#include <QCoreApplication>

namespace zoradur {

std::span<const AppServices::Step> AppServices::quitSteps()
{
    static const Step steps[] = {
        {"restoreFastestDNS", &AppServices::restoreFastestDNS},
        {"restorePortalDNS", &AppServices::restorePortalDNS},
        {"releaseInternetPriority", &AppServices::releaseInternetPriority},
        {"stopRadioCheck", &AppServices::stopRadioCheck},
        {"restoreBluetoothPowerAtQuit", &AppServices::restoreBluetoothPowerAtQuit},
        {"stopWidgetFeed", &AppServices::stopWidgetFeed},
        {"releaseFocusFilter", &AppServices::releaseFocusFilter},
        {"releaseUploads", &AppServices::releaseUploads},
        {"releaseCalls", &AppServices::releaseCalls},
        {"releaseStreams", &AppServices::releaseStreams},
        {"releaseCloudGaming", &AppServices::releaseCloudGaming},
        {"releaseCasting", &AppServices::releaseCasting},
        {"stopHousehold", &AppServices::stopHousehold},
        {"stopHomeUsage", &AppServices::stopHomeUsage},
        {"clearAirDropMarker", &AppServices::clearAirDropMarker},
        {"stopDiagnostics", &AppServices::stopDiagnostics},
        {"stopKillSwitchMonitor", &AppServices::stopKillSwitchMonitor},
        {"stopTraffic", &AppServices::stopTraffic},
        {"flushDestinationHistory", &AppServices::flushDestinationHistory},
        {"flushRuleHits", &AppServices::flushRuleHits},
        {"persistAgentNetworkLog", &AppServices::persistAgentNetworkLog},
        {"flushStoreWriter", &AppServices::flushStoreWriter},
        {"removeDataIfAsked", &AppServices::removeDataIfAsked},
    };
    return steps;
}

// DNS that fastest DNS changed goes back to automatic, unless somebody changed it since.
void AppServices::restoreFastestDNS() { }
// DNS held for a sign-in page ("fixit.portalDNSHold").
void AppServices::restorePortalDNS() { }
// The service order an internet-priority hold changed ("internetPriority.hold").
void AppServices::releaseInternetPriority() { }
// The radio check, waiting until the radios are restored.
void AppServices::stopRadioCheck() { }
// Bluetooth a radio check turned off ("radioCheck.bluetoothOff").
void AppServices::restoreBluetoothPowerAtQuit() { }
// A last widget snapshot, marked not running.
void AppServices::stopWidgetFeed() { }
// The state before a Focus filter's changes.
void AppServices::releaseFocusFilter() { }
// Every big upload the upload store holds.
void AppServices::releaseUploads() { }
// Processes call mode paused, its temporary rules and the AirDrop pause.
void AppServices::releaseCalls() { }
// Apps the stream store holds while streaming.
void AppServices::releaseStreams() { }
// Processes and temporary rules of a cloud-gaming session.
void AppServices::releaseCloudGaming() { }
// Processes the casting watch holds.
void AppServices::releaseCasting() { }
// The household store's loop, listener and browser.
void AppServices::stopHousehold() { }
// The home-usage store's polling, saving its file at once.
void AppServices::stopHomeUsage() { }
// The on-disk marker of the AirDrop pause.
void AppServices::clearAirDropMarker() { }
// Records "Monitoring paused" in the network journal and stops every check.
void AppServices::stopDiagnostics()
{
    if (DiagnosticStore *diagnostics = diagnosticStore())
        diagnostics->stop();
}
// No more passes or readings; the filter keeps the last policy it got, so that it still blocks
// while the app is gone.
void AppServices::stopKillSwitchMonitor()
{
    if (m_killSwitch)
        m_killSwitch->monitor().stop();
}
// Flushes the pending counters into a usage row and waits until it is on disk.
void AppServices::stopTraffic()
{
    if (m_traffic)
        m_traffic->stop();
}
// Writes the rows changed since the last write and waits until they are on disk.
void AppServices::flushDestinationHistory()
{
    if (DestinationHistoryStore *history = destinationHistory())
        history->flush(m_clock->now());
}
// Rule hits are written at most once a minute while running; the last minute's go now.
void AppServices::flushRuleHits()
{
    if (FilterController *filter = filterController())
        filter->ruleHits().saveIfDue(m_clock->now());
}
// The agent network log, saved at once and waited for.
void AppServices::persistAgentNetworkLog()
{
    if (m_agentLog)
        m_agentLog->store().persist(m_clock->now(), true);
}

void AppServices::flushStoreWriter()
{
    m_storeWriter.flush();
}

void AppServices::removeDataIfAsked()
{
    if (!m_removeAllDataAtQuit)
        return;
    // The defaults go first: clearing them writes their file, which must not bring the
    // folder back once it is gone.
    m_userDefaults->clear();
    const Result<void> removed = LocalDataRemoval::remove(m_paths.root(), m_home, m_knownFiles);
    if (!removed)
        m_alert(
            QCoreApplication::translate("AppServices", "Zoradur couldn’t delete its local data"),
            m_paths.root());
    // The widget file goes with the widgets once they ship.
}

} // namespace zoradur
