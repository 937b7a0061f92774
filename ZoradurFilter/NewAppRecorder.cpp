#include "NewAppRecorder.h"

#include "FilterModel/BrowserApps.h"

#include <algorithm>

namespace zoradur {

void NewAppRecorder::countOn(NewAppSighting &sighting, const std::optional<QString> &destination,
                             Date now)
{
    ++sighting.connections;
    sighting.last = now;
    addDestination(sighting, destination);
}

void NewAppRecorder::addDestination(NewAppSighting &sighting,
                                    const std::optional<QString> &destination)
{
    if (destination && !BrowserApps::contains(sighting.app)
        && sighting.destinations.size() < NewAppSighting::maximumDestinations
        && !sighting.destinations.contains(*destination))
        sighting.destinations.append(*destination);
}

void NewAppRecorder::record(quint32 uid, const QString &app, const QString &process,
                            const std::optional<QString> &destination, Date now,
                            const std::function<bool()> &appleSigned)
{
    {
        const std::lock_guard guard(m_lock);
        if (m_ignored.contains(app))
            return;
        QHash<QString, NewAppSighting> &sightings = m_sightings[uid];
        if (const auto seen = sightings.find(app); seen != sightings.end())
            return countOn(*seen, destination, now);
    }
    // The signature check is slow; another flow of the app may record it meanwhile.
    const bool apple = appleSigned();
    const std::lock_guard guard(m_lock);
    if (apple) {
        if (m_ignored.size() > ignoredLimit)
            m_ignored.clear();
        m_ignored.insert(app);
        return;
    }
    QHash<QString, NewAppSighting> &sightings = m_sightings[uid];
    // A sighting another flow of the app inserted while the lock was released is counted
    // on, not replaced, so none of its connections is lost.
    if (const auto seen = sightings.find(app); seen != sightings.end())
        return countOn(*seen, destination, now);
    if (sightings.size() >= sightingLimit) {
        const auto oldest = std::min_element(
            sightings.begin(), sightings.end(),
            [](const NewAppSighting &a, const NewAppSighting &b) { return a.last < b.last; });
        sightings.erase(oldest);
    }
    NewAppSighting sighting{app, process, now, now, 1, {}};
    addDestination(sighting, destination);
    sightings.insert(app, sighting);
}

QList<NewAppSighting> NewAppRecorder::sightings(quint32 uid) const
{
    QList<NewAppSighting> list;
    {
        const std::lock_guard guard(m_lock);
        list = m_sightings.value(uid).values();
    }
    std::stable_sort(list.begin(), list.end(), [](const NewAppSighting &a, const NewAppSighting &b) {
        return a.first > b.first;
    });
    return list;
}

} // namespace zoradur
