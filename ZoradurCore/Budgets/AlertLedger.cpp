#include "AlertLedger.h"

#include "Models/LocalFiles.h"
#include "Models/StoredJSON.h"

#include <QLoggingCategory>

#include <cmath>

Q_LOGGING_CATEGORY(alertLedgerLog, "zoradur.budgets")

namespace zoradur {

QList<qint64> AlertLedger::crossed(const QList<qint64> &thresholds, const QString &prefix, Date now,
                                   double fraction)
{
    QList<qint64> result;
    const double percent = fraction * 100;
    for (const qint64 threshold : thresholds) {
        const QString key = prefix + u'|' + QString::number(threshold);
        const auto entry = seen.find(key);
        if (percent < static_cast<double>(threshold)) {
            if (entry != seen.end())
                seen.erase(entry);
        } else if (entry == seen.end()) {
            result.append(threshold);
            seen.insert(key, now);
        } else if (now.secondsSince(*entry) >= refreshInterval) {
            *entry = now;
        }
    }
    return result;
}

QString AlertLedger::keyText(Date moment)
{
    return QString::number(static_cast<qint64>(std::trunc(moment.secondsSince1970())));
}

QString AlertLedger::keyText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

bool AlertLedger::markOnce(const QString &key, Date now)
{
    if (seen.contains(key))
        return false;
    seen.insert(key, now);
    return true;
}

void AlertLedger::prune(Date now)
{
    for (auto entry = seen.begin(); entry != seen.end();)
        entry = now.secondsSince(*entry) >= lifetime ? seen.erase(entry) : std::next(entry);
}

Result<AlertLedger> AlertLedger::load(const QString &path, bool moveAside)
{
    Loaded<AlertLedger> loaded = StoredJSON::load<AlertLedger>(path, moveAside);
    switch (loaded.kind) {
    case Loaded<AlertLedger>::Kind::value:
        return std::move(*loaded.value);
    case Loaded<AlertLedger>::Kind::missing:
        return AlertLedger{};
    case Loaded<AlertLedger>::Kind::unreadable:
        // Moved aside, so the ledger starts empty; left in place, it must not be written over.
        if (moveAside)
            return AlertLedger{};
        break;
    case Loaded<AlertLedger>::Kind::failed:
        break;
    }
    return Result<AlertLedger>::failure(loaded.error);
}

Result<void> AlertLedger::save(const QString &path) const
{
    const Result<QByteArray> bytes = json::encodeBytes(*this);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    return LocalFiles::writeAtomically(path, *bytes);
}

} // namespace zoradur
