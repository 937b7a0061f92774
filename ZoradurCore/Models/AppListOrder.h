#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <iterator>
#include <optional>

namespace zoradur {

// A stable order for a list refreshed every second, so rows do not jump past each other
// while the person reads them. The first list seen fixes each row's place as a rank; known
// rows keep their place, and rows that appear later slot in after the row that preceded
// them. Ranks outlive a row's absence, so a row that comes back returns to its old place.
// Owned by one view and used on its thread only.
class AppListOrder
{
public:
    // The items by byte count, largest first; equal counts by identifier, ascending.
    template<typename T, typename IdOf, typename BytesOf>
    [[nodiscard]] static QList<T> sorted(QList<T> items, IdOf idOf, BytesOf bytesOf)
    {
        std::stable_sort(items.begin(), items.end(), [&](const T &a, const T &b) {
            const quint64 aBytes = bytesOf(a);
            const quint64 bBytes = bytesOf(b);
            if (aBytes != bBytes)
                return aBytes > bBytes;
            return idOf(a) < idOf(b);
        });
        return items;
    }

    // As sorted, over the items that pass the filter.
    template<typename T, typename Keep, typename IdOf, typename BytesOf>
    [[nodiscard]] static QList<T> sorted(const QList<T> &items, Keep keep, IdOf idOf,
                                         BytesOf bytesOf)
    {
        QList<T> kept;
        std::copy_if(items.cbegin(), items.cend(), std::back_inserter(kept), keep);
        return sorted(std::move(kept), idOf, bytesOf);
    }

    // The items (in traffic order) in the stable order; each identifier appears once, as its
    // first item. The very first list is returned as it is and fixes the ranks.
    template<typename T, typename IdOf>
    [[nodiscard]] QList<T> ordered(const QList<T> &items, IdOf idOf)
    {
        QStringList ids;
        ids.reserve(items.size());
        for (const T &item : items)
            ids.append(idOf(item));
        const std::optional<QStringList> order = orderIdentifiers(ids);
        if (!order)
            return items;
        QHash<QString, qsizetype> firstIndex;
        for (qsizetype i = ids.size() - 1; i >= 0; --i)
            firstIndex.insert(ids.at(i), i); // the first occurrence is stored last
        QList<T> result;
        result.reserve(order->size());
        for (const QString &id : *order)
            result.append(items.at(firstIndex.value(id)));
        return result;
    }

    void reset() { rank.clear(); }

    // The remembered position of every identifier seen since the last reset; lower first.
    QHash<QString, double> rank;

private:
    // The identifiers in stable order, each once; none when this call fixed the ranks and
    // the list stays as given.
    std::optional<QStringList> orderIdentifiers(const QStringList &ids);
};

} // namespace zoradur
