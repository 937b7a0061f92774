#pragma once

#include <QString>
#include <QStringList>

#include <mutex>
#include <optional>

namespace zoradur {

// Which of the filter's service names to call. The filter answers under a name that carries
// its build, or under the legacy name; this remembers the build the system reports enabled
// and the name that last answered, so calls go straight to a working name and fall back to
// the whole list once it stops working. Nothing is stored: each process starts empty. One
// instance per process, safe to use from any thread.
class FilterService
{
public:
    struct State
    {
        // The build of the filter the system last reported enabled.
        std::optional<QString> active;
        // The service name over which the last call succeeded.
        std::optional<QString> reached;

        bool operator==(const State &) const = default;
    };

    // Called with the build of the enabled filter, or with none when none is enabled.
    void noteActive(const std::optional<QString> &build);
    // Called after a call over the name returned.
    void reached(const QString &name);
    // Called after a call over the name failed; forgets the name only when it is the one
    // that last answered.
    void failed(const QString &name);

    State state() const;

    // The names to try, best first: the name that last answered alone, else the names of the
    // enabled build and of the bundled build (each once, each only when it looks like a
    // build), then the legacy name.
    [[nodiscard]] QStringList names(const std::optional<QString> &bundled) const;

    // The build this program carries, which stands for the build of the filter shipped with
    // it.
    [[nodiscard]] static std::optional<QString> bundledBuild();

private:
    mutable std::mutex m_lock;
    State m_state;
};

} // namespace zoradur
