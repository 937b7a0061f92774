#pragma once

#include "Models/BackgroundStoreWriter.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Models/UserDefaults.h"
#include "Platform/Clock.h"

#include <QObject>

#include <memory>

namespace zoradur {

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

private:
    Paths m_paths;
    std::unique_ptr<Clock> m_clock;
    LocalFiles m_localFiles;
    std::unique_ptr<UserDefaults> m_userDefaults;
    BackgroundStoreWriter m_storeWriter;
    bool m_started = false;
};

} // namespace zoradur
