#pragma once

#include "DataPack.h"
#include "Models/Date.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QUuid>

#include <functional>
#include <optional>

namespace zoradur {

class Calendar;

// Gives a network key's display name, or none when the name is not known.
using NetworkNameLookup = std::function<std::optional<QString>(const QString &networkKey)>;

// The rules that keep every byte counted for exactly one pack: saving a pack ends, cuts
// short or replaces the packs it overlaps on a network, and usage on a network at a moment
// counts for the pack that applies there then and started last.
namespace DataPacks {

// One pack that applies to a network, seen from the pack being counted.
struct Rival
{
    Date start;
    // The pack's count start: the start of the clock hour that contains its start.
    Date from;
    Date finish;
    // This is the pack being counted.
    bool mine = false;

    bool covers(Date date) const { return from <= date && date < finish; }
    bool operator==(const Rival &) const = default;
};

// One rival for each stored pack that applies to the network, in stored order. The network
// "unknown" has none; the name is looked up once.
[[nodiscard]] QList<Rival> rivals(const QString &networkKey, const NetworkNameLookup &nameLookup,
                                  const QList<DataPack> &packs, const QUuid &countedId,
                                  const Calendar &calendar);

// The rival that a moment counts for: among those that cover it, the one with the latest
// start, the first in stored order on a tie; none when no rival covers it.
[[nodiscard]] std::optional<Rival> owner(const QList<Rival> &rivals, Date date);

// Saves the pack into the list: packs on overlapping networks with the same start are
// replaced, earlier ones still running at its start end there, and a later one cuts the
// saved pack short at its own start. The list comes out sorted by start (stable). Returns
// the packs replaced or ended early, in the order met.
QList<DataPack> put(DataPack pack, QList<DataPack> &packs,
                    const QMap<QString, QString> &knownNames);

// The packs that finished less than 366 days before now, in order.
[[nodiscard]] QList<DataPack> pruned(const QList<DataPack> &packs, Date now);

// The pack that applies to the network at the moment: of the running packs whose networks
// match, the one with the latest start, the earlier in the list on a tie.
[[nodiscard]] std::optional<DataPack> active(const QList<DataPack> &packs, const QString &key,
                                             const std::optional<QString> &name, Date at);

// As active(); when no pack applies (or no network is known), the only running pack on any
// network, if exactly one runs.
[[nodiscard]] std::optional<DataPack> current(const QList<DataPack> &packs,
                                              const std::optional<QString> &key,
                                              const std::optional<QString> &name, Date at);

} // namespace DataPacks

} // namespace zoradur
