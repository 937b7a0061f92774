#pragma once

#include "AgentNetworkSession.h"
#include "FilterControl/HistoryAction.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace zoradur {

class Calendar;

// The whole agent network log as stored in "agent-network-log.json", and the change set
// beside it ("agent-network-log.json.changes"): a large log is rewritten whole now and then,
// and in between only what changed since that snapshot is written, tied to it by the
// snapshot's id. Dates are written in UTC to the second.
struct AgentLogFile
{
    static constexpr QStringView fileName = u"agent-network-log.json";
    static constexpr json::Context coding{DateCoding::iso8601WholeSeconds};

    // What a change set adds to the snapshot it names.
    struct Changes
    {
        QUuid snapshotID;
        Date updated;
        // Runs new since the snapshot or different from its copy, in the log's order.
        QList<AgentNetworkSession> sessions;
        // Runs of the snapshot the log no longer holds.
        QList<QUuid> removed;
        QStringList addedHosts;

        bool operator==(const Changes &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"snapshotID", self.snapshotID);
            visit(u"updated", self.updated);
            visit(u"sessions", self.sessions);
            visit(u"removed", self.removed);
            visit(u"addedHosts", self.addedHosts);
        }
    };

    // What reading the files found.
    struct Loading;

    qint64 version = 1;
    // When the store produced this value; the writer measures a snapshot's age by it.
    Date updated;
    QList<AgentNetworkSession> sessions;
    // Names that count as reached although their runs are gone.
    QStringList pastHosts;
    // Only in a snapshot that change sets may extend.
    std::optional<QUuid> snapshotID;

    bool operator==(const AgentLogFile &) const = default;

    [[nodiscard]] static QString changesPath(const QString &file);

    // Reads the log and its change set. Tolerant, a change set that does not decode is left
    // out; strict, it fails the read. A change set of another snapshot is ignored silently.
    [[nodiscard]] static Loading read(const QString &file, bool tolerant);
    // The same, a missing file being a failure too.
    [[nodiscard]] static Result<AgentLogFile> load(const QString &file, bool tolerant);
    // The snapshot brought up to date by its change set.
    [[nodiscard]] static AgentLogFile applying(AgentLogFile snapshot, const Changes &changes);

    [[nodiscard]] Result<QByteArray> encoded() const;
    // Replaces the log file with this value in one step, then removes the change set, which
    // belongs to the snapshot replaced.
    [[nodiscard]] Result<void> write(const QString &file) const;

    // The history eraser's step for the log file when no store runs: loads it strictly,
    // erases what `action` names and rewrites it whole; gives how many entries went. A missing
    // file counts 0.
    [[nodiscard]] static Result<qsizetype> erase(const HistoryAction &action, const QString &file,
                                                 Date reference, const Calendar &calendar);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"version", self.version);
        visit(u"updated", self.updated);
        visit(u"sessions", self.sessions);
        visit(u"pastHosts", self.pastHosts);
        visit(u"snapshotID", self.snapshotID);
    }
};

// What reading the log's files found.
struct AgentLogFile::Loading
{
    enum class Status {
        loaded,
        // No log file: nothing was ever saved.
        missing,
        // A file could not be read (permissions, I/O): leave both alone.
        failed,
        // The log file does not decode.
        undecodable,
    };

    Status status = Status::missing;
    AgentLogFile value;
    // For failed and undecodable: why, and which file.
    QString error;
    QString path;
    // A change set that did not decode and was left out (tolerant reads only), and why.
    std::optional<QString> ignoredChanges;
    QString ignoredReason;
};

} // namespace zoradur
