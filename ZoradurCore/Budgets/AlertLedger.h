#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>
#include <QtGlobal>

namespace zoradur {

// Which budget, app-limit, data-pack and unusual-upload alerts were already raised, so that
// each fires once per threshold and period. Keys are built by the alert kinds themselves
// ("budget|…", "quota|…", "pack|…", "upload|…"); the ledger never reads them. Kept in
// alerts.json with dates in seconds since 2001.
struct AlertLedger
{
    static constexpr QStringView fileName = u"alerts.json";
    // Entries older than this are dropped: 35 days.
    static constexpr double lifetime = 3'024'000;
    // A threshold that stays crossed is stamped again after a day, so it outlives pruning.
    static constexpr double refreshInterval = 86'400;

    QMap<QString, Date> seen;

    // The thresholds just crossed at the used fraction (1.0 is 100 %), in the given order.
    // Callers announce only the largest; the others are recorded silently. A threshold the
    // fraction fell below is forgotten, so reaching it again alerts again.
    QList<qint64> crossed(const QList<qint64> &thresholds, const QString &prefix, Date now,
                          double fraction);
    // How keys write a moment (whole seconds since 1970, cut toward zero) and an id (its
    // upper-case text).
    [[nodiscard]] static QString keyText(Date moment);
    [[nodiscard]] static QString keyText(const QUuid &id);

    // True the first time a key is seen, which records it; never refreshed afterwards.
    bool markOnce(const QString &key, Date now);
    void prune(Date now);

    bool operator==(const AlertLedger &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"seen", self.seen);
    }

    // The file's ledger. A missing file gives an empty one, as does a file that does not
    // decode once it has been moved aside (`moveAside`); one that could not be read at all, or
    // that does not decode and stays in place, fails, so that the caller knows not to write
    // over it.
    [[nodiscard]] static Result<AlertLedger> load(const QString &path, bool moveAside);
    // Writes the whole file atomically; the folder is not created.
    [[nodiscard]] Result<void> save(const QString &path) const;
};

} // namespace zoradur
