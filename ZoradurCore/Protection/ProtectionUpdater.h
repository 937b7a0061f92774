#pragma once

#include "Models/Result.h"
#include "Protection/BlocklistParser.h"
#include "Protection/ProtectionList.h"
#include "Protection/ProtectionState.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>

namespace zoradur {

class HttpFetch;
class Paths;
class ProtectionIndex;

// Keeps a local copy of every list in force: asks each due list's publisher for a new copy
// with a conditional request, checks a download before it replaces anything, keeps the last
// good copy when one is bad, and records each outcome in "lists.json". Blocking and free of
// shared state: runs on a worker, one run at a time.
class ProtectionUpdater
{
public:
    static constexpr double refreshInterval = 86'400;
    static constexpr double retryInterval = 3'600;
    // A list is due this long after its last check, a little under a day so that a daily
    // cycle does not slip by one tick each day.
    static constexpr double dueAfter = refreshInterval - 600;
    static constexpr double retryDueAfter = retryInterval - 600;
    static constexpr qint64 maximumBytes = 67'108'864;
    static constexpr int requestTimeoutMilliseconds = 60'000;

    ProtectionUpdater(QString directory, std::shared_ptr<HttpFetch> fetch);

    // "Protection" in the application's folder.
    [[nodiscard]] static QString defaultDirectory(const Paths &paths);

    const QString &directory() const { return m_directory; }
    [[nodiscard]] QString stateFile() const;
    [[nodiscard]] QString indexFile() const;
    [[nodiscard]] QString listFile(const QString &listID) const;
    // Whether an id can name a file in the folder: lower-case letters, digits and dashes. Ids
    // of subscribed lists come from the settings file, which may have been edited or
    // imported; an id such as "../x" must never reach a path.
    [[nodiscard]] static bool isSafeListID(QStringView listID);

    // The state file, or the empty state when it is missing or does not decode. A file that
    // does not decode is moved aside, not lost.
    [[nodiscard]] ProtectionState loadState() const;
    // Never fails towards the caller; leaves alone a state file it could not read.
    void saveState(const ProtectionState &state) const;

    // One run over the lists in order, each download awaited before the next; the state
    // returned is also saved.
    [[nodiscard]] ProtectionState update(const QList<ProtectionList> &lists, bool force,
                                         Date now) const;

    // Accepts a download, with its entry count and skipped lines, or gives the reason it was
    // refused, a lower-case fragment such as "empty download".
    [[nodiscard]] static Result<BlocklistParser::Counts>
    validate(const QByteArray &bytes, const ProtectionList &list, qint64 previous);

    // Builds the index from the stored copies, one list for each copy that can be read,
    // numbered by its position, plus the hosts agents used before, and writes it to the index
    // file. None, and nothing written, when no copy can be read. When the file cannot be
    // written the index lives in memory only and the build date is not recorded. Each copy is
    // read a block at a time and its entries hashed into the table as they are read, so the
    // build holds the table and one block, whatever the lists' size.
    [[nodiscard]] std::shared_ptr<const ProtectionIndex>
    buildIndex(const QList<ProtectionList> &lists, const QStringList &knownHosts, Date now) const;
    // Deletes a list's stored copy and its state entry.
    void forget(const QString &listID) const;

    // The list of the hosts agents contacted before: well known, so exempt from the agent
    // upload cap.
    static constexpr quint8 knownHostsSlot = 250;
    static inline const QString knownHostsID = QStringLiteral("agent-known");

    // The value of "User-Agent" on every download.
    static const QByteArray userAgent;

private:
    void attempt(const ProtectionList &list, ProtectionListState &state, bool force,
                 Date now) const;

    QString m_directory;
    std::shared_ptr<HttpFetch> m_fetch;
};

} // namespace zoradur
