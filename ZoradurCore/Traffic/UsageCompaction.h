#pragma once

#include "Budgets/DataPack.h"
#include "Budgets/DataPacks.h"
#include "Models/Date.h"
#include "Models/UsageEntry.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;
struct SavedPreferences;

// Keeps the stored usage history small and still right for budgets, app limits and data
// packs. Rows that leave the history window survive as allowance-only rows while a current
// budget period, app-limit period or running pack still measures them, stripped to what it
// measures. Old rows are coarsened: one row per hour and network after a day, one per day and
// network after thirty days, never merged across a pack's start hour, finish or correction.
namespace UsageCompaction {

// What the store takes over after a compaction.
struct Outcome
{
    // The pack list with finished packs' final use frozen; present only when a pack was
    // finalised, so the settings are saved only then.
    std::optional<QList<DataPack>> dataPacks;
    QList<UsageEntry> allowanceHistory;
    QList<UsageEntry> usage;
    // The stored usage file must be rewritten whole: rows left the history, or allowance-only
    // rows were dropped or stripped.
    bool rewrite = false;
};

// The oldest moment the usage history keeps: historyDays before now, 365 days when unset.
[[nodiscard]] Date historyCutoff(std::optional<qint64> historyDays, Date now);

// Compacts the store's rows as of now. usage is the history (sorted by date);
// allowanceHistory the allowance-only rows. The settings give the history length, the packs,
// the app limits and the budget cycles; networkKey is the current network's, whose budget
// follows the settings' own cycle; nameLookup names networks for packs chosen by name.
[[nodiscard]] Outcome compact(const QList<UsageEntry> &usage,
                              const QList<UsageEntry> &allowanceHistory,
                              const SavedPreferences &settings, const QString &networkKey,
                              const NetworkNameLookup &nameLookup, Date now,
                              const Calendar &calendar);

// Merges rows older than a day into hourly rows, and rows older than thirty days into daily
// rows, per network, splitting buckets at the packs' cut moments. Rows of the last day pass
// unchanged. The result is sorted by date; a merged row comes before a passed-through row of
// the same date.
[[nodiscard]] QList<UsageEntry> coarsen(const QList<UsageEntry> &rows, Date now,
                                        const Calendar &calendar, const QList<DataPack> &packs);

} // namespace UsageCompaction

} // namespace zoradur
