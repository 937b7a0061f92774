#pragma once

#include "FilterControl/DestinationApp.h"

#include <QHash>
#include <QString>

#include <optional>

namespace zoradur {

class ProcessTable;
class TrafficStore;
struct ProcessTraffic;

// Tells the destination history which app a process belongs to, whether that app is a web
// browser or part of the system, and keeps the app's own processes out of it. Answers are
// cached by pid and process name until the cache grows too large; a reused pid with the same
// name keeps the earlier answer until then.
class DestinationAppResolver
{
public:
    // The cache is emptied once it holds more entries than this.
    static constexpr qsizetype cacheLimit = 2000;

    // The table must outlive the resolver.
    explicit DestinationAppResolver(const ProcessTable &processes);

    // None for the app's own processes.
    [[nodiscard]] std::optional<DestinationApp> resolve(const ProcessTraffic &process,
                                                        TrafficStore &store);

    qsizetype cacheSize() const { return m_cache.size(); }
    // Empties the cache when it holds more than `cacheLimit` entries.
    void trimCache();

private:
    const ProcessTable &m_processes;
    // An entry with an empty name stands for "not recorded".
    QHash<QString, DestinationApp> m_cache;
};

} // namespace zoradur
