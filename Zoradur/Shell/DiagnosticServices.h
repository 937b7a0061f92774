#pragma once

#include <functional>
#include <memory>

namespace zoradur {

class Clock;
class DiagnosticStore;
class ToolsStore;
class UserDefaults;

// The diagnostics store of the running application with what it measures through: on Linux
// the kernel's routes, links and wireless readings, NetworkManager, iputils ping and dig, the
// web over Qt's network access, logind's sleep and wake, the power profile and waits on the
// boot-time clock; the stores it feeds that the app does not have yet stand in inert.
// AppServices owns one.
class DiagnosticServices
{
public:
    // Builds a store over the given tools store and defaults; tests hand their own.
    using Factory =
        std::function<std::unique_ptr<DiagnosticServices>(const Clock &, UserDefaults &, ToolsStore &)>;

    // The system's own readings.
    [[nodiscard]] static std::unique_ptr<DiagnosticServices>
    system(const Clock &clock, UserDefaults &defaults, ToolsStore &tools);

    // A store whose collaborators `parts` keeps alive for as long as it lives.
    explicit DiagnosticServices(std::unique_ptr<DiagnosticStore> store,
                                std::shared_ptr<void> parts = {});
    ~DiagnosticServices();

    DiagnosticStore &store() { return *m_store; }

private:
    // Declared first, so that the store goes before what it uses.
    std::shared_ptr<void> m_parts;
    std::unique_ptr<DiagnosticStore> m_store;
};

} // namespace zoradur
