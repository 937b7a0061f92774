#include "DataPacks.h"

#include "Models/Calendar.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::DataPacks {

namespace {

constexpr double keptAfterFinishSeconds = 31'622'400; // 366 days

} // namespace

QList<Rival> rivals(const QString &networkKey, const NetworkNameLookup &nameLookup,
                    const QList<DataPack> &packs, const QUuid &countedId, const Calendar &calendar)
{
    QList<Rival> result;
    if (networkKey == "unknown"_L1)
        return result;
    const std::optional<QString> name = nameLookup ? nameLookup(networkKey) : std::nullopt;
    for (const DataPack &pack : packs) {
        if (pack.networks.matches(networkKey, name))
            result.append(
                Rival{pack.start, pack.countStart(calendar), pack.finish(), pack.id == countedId});
    }
    return result;
}

std::optional<Rival> owner(const QList<Rival> &rivals, Date date)
{
    const Rival *winner = nullptr;
    for (const Rival &rival : rivals) {
        if (rival.covers(date) && (!winner || rival.start > winner->start))
            winner = &rival;
    }
    return winner ? std::optional<Rival>(*winner) : std::nullopt;
}

QList<DataPack> put(DataPack pack, QList<DataPack> &packs, const QMap<QString, QString> &knownNames)
{
    QList<DataPack> displaced;
    // The packs as they were before the call; the list itself changes along the way.
    const QList<DataPack> stored = packs;
    for (const DataPack &other : stored) {
        if (other.id == pack.id || !pack.networks.overlaps(other.networks, knownNames))
            continue;
        if (other.start == pack.start) {
            packs.removeIf([&](const DataPack &entry) { return entry.id == other.id; });
            displaced.append(other);
        } else if (other.start < pack.start) {
            if (other.finish() > pack.start) {
                DataPack ended = other;
                ended.ended = pack.start;
                for (DataPack &entry : packs) {
                    if (entry.id == other.id)
                        entry = ended;
                }
                displaced.append(ended);
            }
        } else if (other.start < pack.finish()) {
            pack.ended = other.start;
        }
    }
    packs.removeIf([&](const DataPack &entry) { return entry.id == pack.id; });
    packs.append(std::move(pack));
    std::stable_sort(packs.begin(), packs.end(),
                     [](const DataPack &a, const DataPack &b) { return a.start < b.start; });
    return displaced;
}

QList<DataPack> pruned(const QList<DataPack> &packs, Date now)
{
    QList<DataPack> kept;
    for (const DataPack &pack : packs) {
        if (now.secondsSince(pack.finish()) < keptAfterFinishSeconds)
            kept.append(pack);
    }
    return kept;
}

std::optional<DataPack> active(const QList<DataPack> &packs, const QString &key,
                               const std::optional<QString> &name, Date at)
{
    const DataPack *chosen = nullptr;
    for (const DataPack &pack : packs) {
        if (!pack.covers(at) || !pack.networks.matches(key, name))
            continue;
        if (!chosen || pack.start > chosen->start)
            chosen = &pack;
    }
    return chosen ? std::optional<DataPack>(*chosen) : std::nullopt;
}

std::optional<DataPack> current(const QList<DataPack> &packs, const std::optional<QString> &key,
                                const std::optional<QString> &name, Date at)
{
    if (key) {
        if (std::optional<DataPack> pack = active(packs, *key, name, at))
            return pack;
    }
    const DataPack *running = nullptr;
    for (const DataPack &pack : packs) {
        if (!pack.covers(at))
            continue;
        if (running)
            return std::nullopt;
        running = &pack;
    }
    return running ? std::optional<DataPack>(*running) : std::nullopt;
}

} // namespace zoradur::DataPacks
