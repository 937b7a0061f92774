#include "TrafficStore.h"

#include "Models/TrafficFormat.h"
#include "Platform/Clock.h"

#include <QCoreApplication>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double keptSeconds = 366 * 86400.0;
const Date distantPast = Date::fromSecondsSince1970(-1e18);
const Date distantFuture = Date::fromSecondsSince1970(1e18);

bool isLive(DataPackStatus::State state)
{
    return state == DataPackStatus::State::upcoming || state == DataPackStatus::State::active
            || state == DataPackStatus::State::usedUp;
}

} // namespace

QList<DataPack> TrafficStore::dataPacks() const
{
    return m_preferences.dataPacks.value_or(QList<DataPack>{});
}

std::optional<QString> TrafficStore::networkNameFor(const QString &networkKey) const
{
    if (networkKey == m_networkKey)
        return m_networkName;
    const auto session = m_networkSessions.constFind(networkKey);
    return session != m_networkSessions.cend() ? std::optional(session->name) : std::nullopt;
}

NetworkNameLookup TrafficStore::nameLookup() const
{
    return [this](const QString &key) { return networkNameFor(key); };
}

QMap<QString, QString> TrafficStore::identifiedNetworkNames() const
{
    QMap<QString, QString> names;
    for (auto it = m_networkSessions.cbegin(); it != m_networkSessions.cend(); ++it) {
        if (it->identified != false)
            names.insert(it.key(), it->name);
    }
    if (m_networkKey != QLatin1String(unknownNetwork) && m_networkIdentified)
        names.insert(m_networkKey, m_networkName);
    return names;
}

std::optional<DataPack> TrafficStore::activePack() const
{
    if (m_networkKey == QLatin1String(unknownNetwork) || !m_preferences.dataPacks)
        return std::nullopt;
    return DataPacks::active(*m_preferences.dataPacks, m_networkKey, m_networkName,
                             m_deps.clock.now());
}

bool TrafficStore::activePackApplies() const
{
    return activePack().has_value();
}

DataPackStatus TrafficStore::packStatus(const DataPack &pack, Date at) const
{
    const Calendar cal = calendar();
    const QList<DataPack> packs = dataPacks();
    const DataPackStatus::Window window = DataPackStatus::window(pack, at, cal);
    const NetworkNameLookup names = nameLookup();

    // The row sums stay right as long as no row enters the scanned range and none crosses
    // the start of the pace window.
    DataPackStatus::RowScan scan;
    const auto cached = m_cachedPackBase.constFind(pack.id);
    if (cached != m_cachedPackBase.cend() && cached->pack == pack
        && cached->countsFrom == window.countStart && cached->upper > window.countStart
        && window.upper >= cached->upper
        && window.upper <= cached->scan.nextAfterUpper.value_or(distantFuture)
        && window.recentFrom > cached->scan.prevBeforeRecent.value_or(distantPast)
        && window.recentFrom <= cached->scan.firstInRecent.value_or(distantFuture)) {
        scan = cached->scan;
    } else {
        scan = DataPackStatus::scanRows(pack, packs, allowanceUsage(), RowOrder::byDate, window,
                                        names, cal);
        m_cachedPackBase.insert(pack.id, {pack, window.countStart, scan, window.upper,
                                          window.recentFrom});
    }
    const bool known = m_networkKey != QLatin1String(unknownNetwork);
    const DataPackStatus::Sums sums = DataPackStatus::addingPending(
            scan.sums, pack, packs, window, known ? std::optional(m_networkKey) : std::nullopt,
            saturatingAdd(m_pending.received, m_pending.sent), at, names, cal);
    return DataPackStatus::fromSums(pack, sums, window, at, cal);
}

QList<DataPackStatus> TrafficStore::packStatuses(Date at) const
{
    QList<DataPackStatus> statuses;
    for (const DataPack &pack : dataPacks())
        statuses.append(packStatus(pack, at));
    std::stable_sort(statuses.begin(), statuses.end(),
                     [](const DataPackStatus &a, const DataPackStatus &b) {
                         const bool aLive = isLive(a.state);
                         if (aLive != isLive(b.state))
                             return aLive;
                         if (aLive)
                             return a.pack.start < b.pack.start;
                         return b.pack.finish() < a.pack.finish();
                     });
    return statuses;
}

void TrafficStore::storePacks(std::optional<QList<DataPack>> packs)
{
    modifyPreferences([&packs](SavedPreferences &preferences) {
        preferences.dataPacks = std::move(packs);
    });
}

QList<DataPack> TrafficStore::addPack(DataPack pack, Date now)
{
    const QList<DataPack> saved = dataPacks();
    QList<DataPack> kept;
    for (const DataPack &existing : saved) {
        if (now.secondsSince(existing.finish()) < keptSeconds)
            kept.append(existing);
    }
    if (!pack.holdUploads && !saved.isEmpty() && saved.constLast().holdUploads == true)
        pack.holdUploads = true;
    QList<DataPack> affected = DataPacks::put(std::move(pack), kept, identifiedNetworkNames());
    storePacks(std::move(kept));
    return affected;
}

void TrafficStore::updatePack(DataPack pack)
{
    QList<DataPack> others;
    std::optional<DataPack> before;
    for (const DataPack &existing : dataPacks()) {
        if (existing.id != pack.id)
            others.append(existing);
        else if (!before)
            before = existing;
    }
    // The frozen use only stands while what it measured stays the same.
    if (before
        && (before->start != pack.start || before->finish() != pack.finish()
            || before->bytes != pack.bytes || before->networks.keys != pack.networks.keys
            || before->networks.nameContains != pack.networks.nameContains))
        pack.finalUsed.reset();
    DataPacks::put(std::move(pack), others, identifiedNetworkNames());
    storePacks(std::move(others));
}

Result<void> TrafficStore::correctPack(const QUuid &id, quint64 leftBytes, Date at)
{
    const QList<DataPack> saved = dataPacks();
    const auto found = std::find_if(saved.cbegin(), saved.cend(),
                                    [&id](const DataPack &pack) { return pack.id == id; });
    if (found == saved.cend()) {
        return Result<void>::failure(QCoreApplication::translate(
                "TrafficStore", "That data pack is gone.", "Data pack: it was removed meanwhile"));
    }
    const bool known = m_networkKey != QLatin1String(unknownNetwork);
    const quint64 counted = DataPackStatus::countedBytes(
            *found, saved, allowanceUsage(), nameLookup(),
            known ? std::optional(m_networkKey) : std::nullopt,
            known ? saturatingAdd(m_pending.received, m_pending.sent) : 0, std::nullopt, at,
            calendar());
    if (leftBytes > found->bytes) {
        return Result<void>::failure(
                QCoreApplication::translate("TrafficStore", "That’s more than the pack holds (",
                                            "Data pack: a correction above the pack's size")
                + TrafficFormat::bytes(found->bytes) + u")."_s);
    }
    DataPack corrected = *found;
    corrected.correction = DataPackCorrection{at, leftBytes, counted};
    corrected.finalUsed.reset();
    flushPending(at);
    QList<DataPack> packs = dataPacks();
    for (DataPack &pack : packs) {
        if (pack.id == id)
            pack = corrected;
    }
    storePacks(std::move(packs));
    return {};
}

void TrafficStore::endPack(const QUuid &id, Date at)
{
    QList<DataPack> packs = dataPacks();
    for (DataPack &pack : packs) {
        if (pack.id != id)
            continue;
        if (at < pack.start)
            pack.ended = pack.start;
        else if (at < pack.finish())
            pack.ended = at;
    }
    packs.removeIf([](const DataPack &pack) { return !(pack.finish() > pack.start); });
    storePacks(std::move(packs));
}

void TrafficStore::removePack(const QUuid &id)
{
    QList<DataPack> packs = dataPacks();
    packs.removeIf([&id](const DataPack &pack) { return pack.id == id; });
    storePacks(packs.isEmpty() ? std::nullopt : std::optional(std::move(packs)));
}

bool TrafficStore::packsHoldUploads() const
{
    const QList<DataPack> packs = dataPacks();
    const Date now = m_deps.clock.now();
    bool anyCurrent = false;
    bool allHold = true;
    for (const DataPack &pack : packs) {
        if (pack.finish() > now) {
            anyCurrent = true;
            allHold = allHold && pack.holdUploads == true;
        }
    }
    if (anyCurrent)
        return allHold;
    return !packs.isEmpty() && packs.constLast().holdUploads == true;
}

void TrafficStore::setPacksHoldUploads(bool hold)
{
    QList<DataPack> packs = dataPacks();
    if (packs.isEmpty())
        return;
    const Date now = m_deps.clock.now();
    const std::optional<bool> value = hold ? std::optional(true) : std::nullopt;
    bool anyCurrent = false;
    for (DataPack &pack : packs) {
        if (pack.finish() > now) {
            anyCurrent = true;
            pack.holdUploads = value;
        }
    }
    if (!anyCurrent)
        packs.last().holdUploads = value;
    storePacks(std::move(packs));
}

} // namespace zoradur
