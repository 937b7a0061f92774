#pragma once

#include "Kit/AppIconSource.h"
#include "Kit/KitServices.h"
#include "Models/BackgroundStoreWriter.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"

#include <QObject>

#include <memory>

class QQmlEngine;

namespace zoradur {

class TrafficServices;
class TrafficStore;

// Owns the one shared instance of every service and store of the running application and
// hands each its collaborators. Nothing else creates them; tests compose their own.
class AppServices : public QObject
{
    Q_OBJECT

public:
    struct Dependencies
    {
        Paths paths;
        std::unique_ptr<Clock> clock;
        // Where app icons come from; the desktop's icon theme when none is given.
        std::unique_ptr<AppIconSource> appIconSource;
        // Samples the system's traffic; tests that only need the stores leave it off.
        bool monitorsTraffic = true;
    };

    explicit AppServices(Dependencies dependencies, QObject *parent = nullptr);
    ~AppServices() override;

    // Brings up the services in order; a failure leaves the application without a place to
    // keep its files, which it cannot run without.
    [[nodiscard]] Result<void> start();
    // Stops the services in the reverse order and writes what is still queued.
    void stop();

    const Paths &paths() const { return m_paths; }
    const Clock &clock() const { return *m_clock; }
    LocalFiles &localFiles() { return m_localFiles; }
    UserDefaults &userDefaults() { return *m_userDefaults; }
    BackgroundStoreWriter &storeWriter() { return m_storeWriter; }
    KitServices &kit() { return *m_kit; }
    // Present once started.
    TrafficStore *trafficStore();
    bool isStarted() const { return m_started; }

    // An engine built over these services: its `Services` singleton and the kit's shared
    // pieces come from here.
    void attach(QQmlEngine &engine);
    static AppServices *of(const QQmlEngine *engine);

private:
    Paths m_paths;
    std::unique_ptr<Clock> m_clock;
    LocalFiles m_localFiles;
    std::unique_ptr<UserDefaults> m_userDefaults;
    BackgroundStoreWriter m_storeWriter;
    std::unique_ptr<AppIconSource> m_appIconSource;
    std::unique_ptr<KitServices> m_kit;
    bool m_monitorsTraffic = true;
    std::unique_ptr<TrafficServices> m_traffic;
    bool m_started = false;
};

} // namespace zoradur
