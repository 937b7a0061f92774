#pragma once

#include "FilterModel/ConnectionLogSnapshot.h"
#include "Models/Date.h"

#include <QHash>
#include <QHashFunctions>
#include <QMap>
#include <QString>

#include <mutex>
#include <optional>

namespace zoradur {

// The live connection log, per user, kept only while the user's app keeps asking for it, and
// the rule hits counted for every user between the app's requests. Safe from any thread;
// each operation takes the lock for itself alone.
class ConnectionLogRecorder
{
public:
    struct Key
    {
        QString app;
        QString destination;
        std::optional<QString> port;
        std::optional<QString> transport;
        QString direction;
        QString verdict;

        bool operator==(const Key &) const = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.app, key.destination, key.port.has_value(),
                              key.port.value_or(QString()), key.transport.has_value(),
                              key.transport.value_or(QString()), key.direction, key.verdict);
        }
    };

    // A request lapses when the app has not asked again for this long (uptime seconds).
    static constexpr double requestLifetime = 60;
    static constexpr qsizetype rowLimit = 2000;
    static constexpr qsizetype hitKeyLimit = 5000;

    // Hits under new keys beyond 5000 for a user are dropped.
    void countHit(quint32 uid, const QString &key);
    // Whether the user's request is fresh; a lapsed request is forgotten with the user's rows.
    // The flow handler asks before it forms a row.
    bool isRecording(quint32 uid, double uptime);
    // Adds or counts a row while the user's request is fresh; a browser's row only when the
    // request includes browsers.
    void record(quint32 uid, const Key &key, const QString &process, const QString &reason,
                Date now, double uptime);
    // Renews (record true) or ends the user's request, and returns the user's rows of the
    // last hour and the hits counted since the last snapshot, taking them out. The root
    // user's hits go to whichever other user asks first.
    ConnectionLogSnapshot snapshot(quint32 uid, bool record, bool browsers, Date now,
                                   double uptime);

private:
    struct Asked
    {
        double at = 0; // uptime seconds
        bool browsers = false;
        Date since;
    };
    using Rows = QHash<Key, ConnectionLogEntry>;

    bool isFresh(quint32 uid, double uptime);
    static void makeRoom(Rows &rows, Date now);

    std::mutex m_lock;
    QHash<quint32, Rows> m_rows;
    QHash<quint32, Asked> m_asked;
    QHash<quint32, QMap<QString, qint64>> m_hits;
};

} // namespace zoradur
