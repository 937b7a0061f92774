#include "RuleHitStore.h"

#include "FilterControl/DayKey.h"
#include "FilterModel/RuleHitKey.h"
#include "Models/Calendar.h"
#include "Models/LocalFiles.h"
#include "Models/StoredJSON.h"

#include <QFileInfo>
#include <QLoggingCategory>

#include <cmath>
#include <limits>

Q_LOGGING_CATEGORY(ruleHitsLog, "zoradur.rulehits")

namespace zoradur {

namespace {

constexpr json::Context fileCoding{DateCoding::iso8601};

qint64 saturatingAdd(qint64 count, qint64 hits)
{
    return count > std::numeric_limits<qint64>::max() - hits ? std::numeric_limits<qint64>::max()
                                                              : count + hits;
}

// The file keeps whole seconds.
Date wholeSeconds(Date date)
{
    return Date::fromSecondsSince1970(std::floor(date.secondsSince1970()));
}

// Adds counts found in the file to those gathered while it could not be read.
void merge(RuleHitStore::Counts &into, const RuleHitStore::Counts &stored)
{
    for (auto it = stored.cbegin(); it != stored.cend(); ++it) {
        const auto found = into.find(it.key());
        if (found == into.end()) {
            into.insert(it.key(), it.value());
            continue;
        }
        found->total = saturatingAdd(found->total, it->total);
        if (found->day == it->day)
            found->today = saturatingAdd(found->today, it->today);
        found->last = std::max(found->last, it->last);
    }
}

} // namespace

RuleHitStore::RuleHitStore(QString file, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    load();
}

bool RuleHitStore::load()
{
    Loaded<Counts> loaded = StoredJSON::load<Counts>(m_file, true, fileCoding);
    switch (loaded.kind) {
    case Loaded<Counts>::Kind::value:
        m_unreadFile = false;
        merge(m_counts, *loaded.value);
        return true;
    case Loaded<Counts>::Kind::missing:
        m_unreadFile = false;
        return true;
    case Loaded<Counts>::Kind::unreadable:
        // Moved aside: the counts start afresh.
        m_unreadFile = false;
        return true;
    case Loaded<Counts>::Kind::failed:
        qCWarning(ruleHitsLog) << "Cannot read the rule-hit file:" << loaded.error;
        m_unreadFile = true;
        return false;
    }
    return false;
}

void RuleHitStore::setCounts(Counts counts)
{
    if (counts == m_counts)
        return;
    m_counts = std::move(counts);
    Q_EMIT countsChanged();
}

void RuleHitStore::record(const QMap<QString, qint64> &hits, Date now, const Calendar &calendar)
{
    if (hits.isEmpty())
        return;
    const QString today = dayKey(now, calendar);
    bool changed = false;
    for (auto hit = hits.cbegin(); hit != hits.cend(); ++hit) {
        if (hit.value() < 1)
            continue;
        Count count = m_counts.value(hit.key(), Count{today, 0, 0, now});
        if (count.day != today) {
            count.day = today;
            count.today = 0;
        }
        count.today = saturatingAdd(count.today, hit.value());
        count.total = saturatingAdd(count.total, hit.value());
        count.last = now;
        m_counts.insert(hit.key(), count);
        changed = true;
    }
    if (changed)
        Q_EMIT countsChanged();
    m_dirty = true;
    if (!m_lastSave || now.secondsSince(*m_lastSave) >= saveInterval)
        saveIfDue(now);
}

void RuleHitStore::saveIfDue(Date now)
{
    if (!m_dirty)
        return;
    Counts kept = m_counts;
    kept.removeIf([now](const auto &entry) {
        return now.secondsSince(entry.value().last) >= keyLifetime;
    });
    setCounts(std::move(kept));

    m_lastSave = now;
    // Hits counted while the file could not be read are added to what it holds once it reads.
    if (m_unreadFile) {
        const Counts gathered = m_counts;
        if (!load())
            return;
        if (m_counts != gathered)
            Q_EMIT countsChanged();
    }

    Counts written = m_counts;
    for (Count &count : written)
        count.last = wholeSeconds(count.last);
    const Result<QByteArray> bytes = json::encodeBytes(written, fileCoding);
    if (!bytes)
        return;
    const QString folder = QFileInfo(m_file).absolutePath();
    if (!Paths::ensureFolder(folder)) {
        qCWarning(ruleHitsLog) << "Cannot create the folder of the rule-hit file";
        return;
    }
    if (const Result<void> saved = LocalFiles::writeAtomically(m_file, *bytes); !saved) {
        qCWarning(ruleHitsLog) << "Cannot save the rule-hit file:" << saved.message();
        return;
    }
    m_dirty = false;
}

qint64 RuleHitStore::hitsToday(const QString &key, Date now, const Calendar &calendar) const
{
    const auto found = m_counts.constFind(key);
    if (found == m_counts.cend() || found->day != dayKey(now, calendar))
        return 0;
    return found->today;
}

std::optional<QString> RuleHitStore::key(const ListedRule::Origin &origin)
{
    using Origin = ListedRule::Origin;
    struct Visitor
    {
        std::optional<QString> operator()(const Origin::App &rule) const
        {
            return RuleHitKey::app(rule.profile, rule.key);
        }
        std::optional<QString> operator()(const Origin::TimedApp &rule) const
        {
            return RuleHitKey::timedPrefix.toString() + rule.key;
        }
        std::optional<QString> operator()(const Origin::Destination &rule) const
        {
            return RuleHitKey::destination(rule.id);
        }
        std::optional<QString> operator()(const Origin::BlockedHost &rule) const
        {
            return RuleHitKey::blocked(rule.host);
        }
        std::optional<QString> operator()(const Origin::Exception &) const { return std::nullopt; }
        std::optional<QString> operator()(const Origin::AllowedSite &) const { return std::nullopt; }
    };
    return std::visit(Visitor{}, origin.place);
}

} // namespace zoradur
