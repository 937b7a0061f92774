#pragma once

#include "FilterModel/NewAppSighting.h"
#include "Models/Date.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <mutex>
#include <optional>

namespace zoradur {

// The apps seen connecting for the first time, per user, with how often and where to, for
// the app's review of new apps. Apple's own software is never listed. Safe from any thread.
class NewAppRecorder
{
public:
    static constexpr qsizetype sightingLimit = 200;
    static constexpr qsizetype ignoredLimit = 2000;

    // `appleSigned` is asked, outside the lock, only for an app new to the user.
    void record(quint32 uid, const QString &app, const QString &process,
                const std::optional<QString> &destination, Date now,
                const std::function<bool()> &appleSigned);
    // The user's sightings, newest first.
    QList<NewAppSighting> sightings(quint32 uid) const;

private:
    static void countOn(NewAppSighting &sighting, const std::optional<QString> &destination,
                        Date now);
    static void addDestination(NewAppSighting &sighting, const std::optional<QString> &destination);

    mutable std::mutex m_lock;
    QHash<quint32, QHash<QString, NewAppSighting>> m_sightings;
    QSet<QString> m_ignored;
};

} // namespace zoradur
