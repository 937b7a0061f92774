#pragma once

#include "FilterModel/ConnectionLogEntry.h"
#include "FilterModel/ConnectionLogSnapshot.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QObject>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// The app's view of the connection log the filter records: the rows active in the last
// hour, most recent first. Nothing is kept on disk; the filter holds the log.
class ConnectionLogStore : public QObject
{
    Q_OBJECT

public:
    explicit ConnectionLogStore(QObject *parent = nullptr);

    const QList<ConnectionLogEntry> &entries() const { return m_entries; }
    const std::optional<Date> &since() const { return m_since; }
    const std::optional<Date> &updated() const { return m_updated; }

    // Keeps the snapshot's rows younger than an hour at `now`, most recent first (rows of the
    // same moment in the snapshot's order), and stamps the store. The snapshot's rule hits
    // are not used here.
    void apply(const ConnectionLogSnapshot &snapshot, Date now);
    // Empties the rows and `since`, leaving `updated`.
    void clear();

Q_SIGNALS:
    void entriesChanged();
    void sinceChanged();
    void updatedChanged();

private:
    void setEntries(QList<ConnectionLogEntry> entries);
    void setSince(const std::optional<Date> &since);

    QList<ConnectionLogEntry> m_entries;
    std::optional<Date> m_since;
    std::optional<Date> m_updated;
};

// What the command relay answers for the connection log: the rows, the recording choices and
// whether the filter is on. Sent as JSON with sorted keys and ISO-8601 dates.
struct ConnectionLogRelay
{
    QList<ConnectionLogEntry> entries;
    std::optional<Date> since;
    bool recording = true;
    bool browsers = false;
    bool filterActive = false;

    // From the store, the `connectionLog` setting (on when never set) and the
    // `connectionLogBrowsers` setting (off when never set).
    [[nodiscard]] static ConnectionLogRelay
    make(const ConnectionLogStore &store, const SavedPreferences &preferences, bool filterActive);
    [[nodiscard]] Result<QByteArray> encoded() const;

    bool operator==(const ConnectionLogRelay &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"entries", self.entries);
        visit(u"since", self.since);
        visit(u"recording", self.recording);
        visit(u"browsers", self.browsers);
        visit(u"filterActive", self.filterActive);
    }
};

} // namespace zoradur
