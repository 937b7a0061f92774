#pragma once

#include "Agents/AgentNetworkLogStore.h"
#include "Models/TrafficSnapshot.h"

#include "FakeHostLookup.h"
#include "FakeProcessSource.h"
#include "Support/ManualClock.h"
#include "Support/TemporaryFolder.h"

#include <QObject>

#include <gtest/gtest.h>

#include <memory>

namespace zoradur::test {

inline const Date logStart = Date::fromSecondsSince1970(1'750'000'000.0);

// One socket of a recorded snapshot: "tcp4 10.0.0.2:50000<->93.184.216.34:443".
inline ConnectionTraffic socket(const QString &remote, quint64 received, quint64 sent,
                                const QString &protocol = QStringLiteral("tcp4"),
                                const QString &local = QStringLiteral("10.0.0.2:50000"))
{
    ConnectionTraffic connection;
    connection.id = protocol + u' ' + local + QStringLiteral("<->") + remote;
    connection.received = received;
    connection.sent = sent;
    return connection;
}

// A process row whose totals are the sum of its sockets plus `extra`.
inline ProcessTraffic traffic(qint32 pid, const QString &name, QList<ConnectionTraffic> sockets,
                              ByteCount extra = {})
{
    ProcessTraffic process;
    process.pid = pid;
    process.process = name;
    process.received = extra.received;
    process.sent = extra.sent;
    for (const ConnectionTraffic &connection : sockets) {
        process.received += connection.received;
        process.sent += connection.sent;
    }
    process.connections = std::move(sockets);
    return process;
}

// A store over a scripted process table, a lookup that answers when told and a manual clock,
// keeping its file in a temporary folder. An agent (pid 100) runs from the start.
class AgentLogStoreTest : public ::testing::Test
{
protected:
    AgentLogStoreTest()
    {
        source.add(1, 0, QStringLiteral("systemd"), logStart.addingSeconds(-9000));
        source.add(50, 1, QStringLiteral("bash"), logStart.addingSeconds(-600));
        source.add(100, 50, QStringLiteral("claude"), logStart.addingSeconds(-100),
                   QStringLiteral("/usr/bin/claude"), QStringList{QStringLiteral("claude")},
                   QStringLiteral("/home/ada/src/zoradur"));
    }

    AgentNetworkLogStore &store()
    {
        if (!m_store) {
            m_store = std::make_unique<AgentNetworkLogStore>(folder.path(), tree, lookup, clock,
                                                             QStringLiteral("/home/ada"));
            QObject::connect(m_store.get(), &AgentNetworkLogStore::sessionsChanged,
                             [this] { ++notified; });
        }
        return *m_store;
    }
    void reopen()
    {
        m_store.reset();
        tree = std::make_shared<AgentProcessTree>(source, clock);
    }

    // Sends a snapshot at `offset` seconds after the start and moves the clock there.
    void ingest(double offset, QList<ProcessTraffic> processes)
    {
        clock.set(logStart.addingSeconds(offset));
        store().ingest(TrafficSnapshot{clock.now(), std::move(processes), false});
    }

    const AgentNetworkSession &onlyRun()
    {
        EXPECT_EQ(store().sessions().size(), 1);
        return store().sessions().constFirst();
    }
    const AgentHostRecord *find(const QString &process, const QString &address,
                                const QString &port = QStringLiteral("443"))
    {
        for (const AgentNetworkSession &run : store().sessions()) {
            for (const AgentHostRecord &record : run.hosts) {
                if (record.process == process && record.address == address
                    && record.port == port)
                    return &record;
            }
        }
        return nullptr;
    }
    QString file() const { return folder.file(AgentLogFile::fileName.toString()); }

    TemporaryFolder folder;
    FakeProcessSource source;
    FakeHostLookup lookup;
    ManualClock clock{logStart};
    std::shared_ptr<AgentProcessTree> tree = std::make_shared<AgentProcessTree>(source, clock);
    int notified = 0;

private:
    std::unique_ptr<AgentNetworkLogStore> m_store;
};

} // namespace zoradur::test
