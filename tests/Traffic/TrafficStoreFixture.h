#pragma once

#include "Diagnostics/DiagnosticSnapshot.h"
#include "Traffic/AppDisplayNames.h"
#include "Models/Calendar.h"
#include "Models/LocalFiles.h"
#include "Models/ProxyRouting.h"
#include "Models/SerialQueue.h"
#include "Traffic/TrafficStore.h"

#include "FakeAgentIdentification.h"
#include "FakeAppBundles.h"
#include "FakeDisplayNames.h"
#include "FakeInterfaceByteCounters.h"
#include "FakeInterfaceKinds.h"
#include "FakeProcessTable.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"

#include <gtest/gtest.h>

#include <memory>

namespace zoradur::test {

// A traffic store over fakes in a temporary folder, on a manual clock in a zone with a
// daylight-saving change.
class TrafficStoreFixture : public ::testing::Test
{
protected:
    ManualClock clock;
    TemporaryFolder folder;
    LocalFiles localFiles;
    SerialQueue writeQueue{QStringLiteral("co.orvel.zoradur.usage-write")};
    FakeInterfaceKinds kinds;
    ProxyRouting proxies;
    FakeAgentIdentification agents;
    FakeAppBundles bundles;
    FakeDisplayNames displayNameSource;
    AppDisplayNames displayNames{displayNameSource};
    FakeProcessTable processes;
    FakeInterfaceByteCounters counters;
    bool withCounters = false;
    QHash<qint32, QString> owners;
    Calendar zone{QTimeZone(QByteArrayLiteral("Europe/Berlin")), 2};

    TrafficStore::Dependencies dependencies()
    {
        TrafficStore::Dependencies deps{.clock = clock,
                                        .localFiles = localFiles,
                                        .writeQueue = writeQueue,
                                        .interfaceKinds = kinds,
                                        .proxies = proxies,
                                        .agents = agents,
                                        .bundles = bundles,
                                        .displayNames = displayNames};
        deps.processes = &processes;
        deps.counters = withCounters ? &counters : nullptr;
        deps.ownerPath = [this](qint32 pid) -> std::optional<QString> {
            if (owners.contains(pid))
                return owners.value(pid);
            return std::nullopt;
        };
        deps.calendar = [this] { return zone; };
        return deps;
    }

    std::unique_ptr<TrafficStore> makeStore(bool ownsFiles = true, bool recordHistory = true,
                                            const QString &directory = {})
    {
        return std::make_unique<TrafficStore>(
                dependencies(),
                TrafficStore::Options{directory.isEmpty() ? folder.path() : directory, false,
                                      recordHistory, ownsFiles});
    }

    // A process with its executable and a start time before the clock's start.
    void addProcess(qint32 pid, const QString &name, double startedAgo = 3600)
    {
        processes.add({pid, 1, 1000, name,
                       quint64((clock.now().secondsSince1970() - startedAgo) * 1e6)},
                      QStringLiteral("/usr/bin/") + name);
    }

    static ProcessTraffic row(qint32 pid, const QString &name, quint64 received, quint64 sent)
    {
        return ProcessTraffic{pid, name, received, sent, {}};
    }

    static DiagnosticSnapshot wifi(const QString &ssid,
                                   const QString &gateway = QStringLiteral("192.168.1.1"))
    {
        DiagnosticSnapshot sample;
        sample.radio.ssid = ssid;
        sample.radio.interface = QStringLiteral("wlan0");
        sample.gateway = gateway;
        return sample;
    }

    TrafficSnapshot sample(QList<ProcessTraffic> processes) const
    {
        return TrafficSnapshot{clock.now(), std::move(processes)};
    }
};

} // namespace zoradur::test
