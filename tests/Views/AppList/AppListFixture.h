#pragma once

#include "AppList/AppListContext.h"
#include "Models/UserDefaults.h"
#include "Shell/WorkspaceNavigation.h"
#include "Traffic/ProcessControl.h"
#include "Traffic/TrafficStoreFixture.h"

#include "FakeCodeSignatures.h"
#include "FakeDesktopEntries.h"
#include "FakeProcessSignals.h"
#include "FakeRunningApplications.h"

#include <QCoreApplication>
#include <QList>
#include <QPair>
#include <QSet>

#include <memory>

namespace zoradur::test {

// A traffic store over fakes with the app list's context: processes are fakes of this user,
// quitting goes to a fake signaller, and measurements are recorded.
class AppListFixture : public TrafficStoreFixture
{
protected:
    static constexpr quint32 user = 1000;

    UserDefaults defaults{folder.file(QStringLiteral("defaults.ini"))};
    WorkspaceNavigation navigation;
    FakeDesktopEntries desktopEntries;
    FakeCodeSignatures signatures;
    FakeRunningApplications applications;
    FakeProcessSignals processSignals{processes};
    ProcessControl control{processes, applications, processSignals, {9999, user}};
    QSet<QString> organisationBlocked;
    QList<QPair<QString, QString>> measurements;
    std::unique_ptr<TrafficStore> store;
    std::unique_ptr<AppListContext> context;

    // The store, with these settings when given, and the list's context over it.
    void start(const QByteArray &preferences = {}, ProcessControl *stopper = nullptr)
    {
        if (!preferences.isEmpty())
            folder.write(QStringLiteral("preferences.json"), preferences);
        TrafficStore::Dependencies deps = dependencies();
        deps.organisationBlocked = [this] {
            return organisationBlocked;
        };
        store =
            std::make_unique<TrafficStore>(std::move(deps), TrafficStore::Options{folder.path()});
        context = std::make_unique<AppListContext>(AppListContext::Dependencies{
            .store = *store,
            .defaults = defaults,
            .navigation = navigation,
            .agents = agents,
            .bundles = bundles,
            .displayNames = displayNames,
            .processes = processes,
            .desktopEntries = desktopEntries,
            .signatures = signatures,
            .processControl = stopper ? *stopper : control,
            .recordMeasurement =
                [this](const QString &feature, const QString &result) {
                    measurements.append({feature, result});
                },
        });
    }

    // One sample of the listed processes (pid, name, received, sent), a second on; the first
    // primes the store.
    void tick(const QList<ProcessTraffic> &rows)
    {
        store->applySample(sample(rows));
        clock.advance(1);
    }

    // Processes 10, 11, … named as given, each moving `bytes` more per tick than the last.
    QList<ProcessTraffic> processesNamed(const QStringList &names, quint64 received)
    {
        QList<ProcessTraffic> rows;
        for (qsizetype i = 0; i < names.size(); ++i) {
            const qint32 pid = qint32(10 + i);
            if (!processes.records.contains(pid))
                addProcess(pid, names.at(i));
            rows.append(row(pid, names.at(i), received * quint64(i + 1), 0));
        }
        return rows;
    }

    static void settle() { QCoreApplication::processEvents(); }
};

} // namespace zoradur::test
