#pragma once

#include "AgentLogEntry.h"
#include "Models/Calendar.h"
#include "Models/Date.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace zoradur {

// The options of `zoradur agent-log` and the runs they select. Pure: the command reads the
// log itself and hands the entries over.
struct AgentLogQuery
{
    // A failure's message is the whole text to show, ending with the usage line.
    struct Failure
    {
        QString message;

        bool operator==(const Failure &) const = default;
    };

    // Every run in the log.
    bool all = false;
    // Runs that ended at or after this time, or are still open.
    std::optional<Date> since;
    // Kept as typed.
    std::optional<QString> agent;
    // Only destinations that carry a flag.
    bool flagged = false;
    bool json = false;

    bool operator==(const AgentLogQuery &) const = default;

    [[nodiscard]] static QString usage();
    // The words after the command's name; the verb itself may be left off.
    [[nodiscard]] static std::variant<AgentLogQuery, Failure>
    parse(const QStringList &arguments, Date now, const Calendar &calendar = Calendar::current());
    // "30m", "2h", "3d", "1w" (fractions allowed, at most 10000), "today", "yesterday", an
    // ISO 8601 date and time with a zone, or a day "2026-10-30"; none for anything else or a
    // moment after `now`.
    [[nodiscard]] static std::optional<Date> parseSince(const QString &text, Date now,
                                                        const Calendar &calendar);

    // The agent filter alone: the identifier or the recorded name begins with the typed text,
    // in any letter case.
    [[nodiscard]] bool matches(const AgentLogEntry &entry) const;
    // The entries to show, in the given order (newest first). Without --all and --since only
    // the current run: the first running one of a preferred process, else the newest.
    [[nodiscard]] QList<AgentLogEntry> select(const QList<AgentLogEntry> &entries,
                                              const QList<qint32> &preferred) const;
};

} // namespace zoradur
