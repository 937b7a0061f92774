#pragma once

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <algorithm>
#include <memory>

namespace zoradur {

// A list model whose rows have an identity and are replaced a whole list at a time, as a live
// list is at every tick. The change is told row by row: rows that left are removed, rows that
// came are inserted, rows that changed place are moved, and a row whose value is not equal to
// the one shown is told as changed; equal rows are told nothing. The model is never reset, so
// a view keeps its rows, their state and its scroll position.
class KeyedListModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    using QAbstractListModel::QAbstractListModel;

    // Rows are held by pointer: a row that changes place moves as a pointer, however much it
    // holds.
    template<typename Row>
    using Rows = QList<std::shared_ptr<const Row>>;

protected:
    // Tells the rows at these places (ascending) as changed, a run of neighbours at a time.
    void tellChanged(const QList<qsizetype> &places);

    // Replaces `rows` by `next` (each id once; later repeats are dropped). Rows compare with
    // their own equality.
    template<typename Row, typename IdOf>
    void replaceRows(Rows<Row> &rows, QList<Row> next, IdOf idOf);
};

template<typename Row, typename IdOf>
void KeyedListModel::replaceRows(Rows<Row> &rows, QList<Row> next, IdOf idOf)
{
    QSet<QString> nextIds;
    nextIds.reserve(next.size());
    for (qsizetype i = 0; i < next.size();) {
        if (nextIds.contains(idOf(std::as_const(next).at(i)))) {
            next.removeAt(i);
            continue;
        }
        nextIds.insert(idOf(std::as_const(next).at(i)));
        ++i;
    }

    // Rows that left, a run at a time from the end.
    for (qsizetype last = rows.size() - 1; last >= 0; --last) {
        if (nextIds.contains(idOf(*rows.at(last))))
            continue;
        qsizetype first = last;
        while (first > 0 && !nextIds.contains(idOf(*rows.at(first - 1))))
            --first;
        beginRemoveRows({}, int(first), int(last));
        rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // The same rows in the same order, as between most ticks: each is told only if it changed.
    const bool sameOrder = rows.size() == next.size()
        && std::equal(rows.cbegin(), rows.cend(), next.cbegin(),
                      [&idOf](const auto &shown, const Row &row) {
                          return idOf(*shown) == idOf(row);
                      });
    if (sameOrder) {
        QList<qsizetype> changed;
        for (qsizetype at = 0; at < next.size(); ++at) {
            if (!(*rows.at(at) == std::as_const(next).at(at))) {
                changed.append(at);
                rows[at] = std::make_shared<const Row>(std::move(next[at]));
            }
        }
        tellChanged(changed);
        return;
    }

    // The rows that stay, by their place before the walk. Every row before `at` is in its
    // final place, so a staying row now stands at `at` plus the number of staying rows not
    // yet placed that stood before it; a count over those places (a Fenwick tree) answers
    // that in a few steps, so that a list reordered from top to bottom costs n log n.
    QHash<QString, qsizetype> before;
    before.reserve(rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i)
        before.insert(idOf(*rows.at(i)), i);
    const qsizetype staying = rows.size();
    QList<qsizetype> unplaced(staying + 1, 0);
    const auto add = [&unplaced](qsizetype place, qsizetype amount) {
        for (++place; place < unplaced.size(); place += place & -place)
            unplaced[place] += amount;
    };
    const auto unplacedBefore = [&unplaced](qsizetype place) {
        qsizetype count = 0;
        for (; place > 0; place -= place & -place)
            count += unplaced.at(place);
        return count;
    };
    for (qsizetype place = 0; place < staying; ++place)
        add(place, 1);

    QList<qsizetype> changed;
    for (qsizetype at = 0; at < next.size(); ++at) {
        const auto found = before.constFind(idOf(std::as_const(next).at(at)));
        if (found == before.cend()) {
            beginInsertRows({}, int(at), int(at));
            rows.insert(at, std::make_shared<const Row>(std::move(next[at])));
            endInsertRows();
            continue;
        }
        const qsizetype from = at + unplacedBefore(*found);
        add(*found, -1);
        if (from != at) {
            beginMoveRows({}, int(from), int(from), {}, int(at));
            rows.move(from, at);
            endMoveRows();
        }
        // A row equal to the one shown stays as it is: nothing it shows has changed.
        if (!(*rows.at(at) == std::as_const(next).at(at))) {
            changed.append(at);
            rows[at] = std::make_shared<const Row>(std::move(next[at]));
        }
    }

    tellChanged(changed);
}

} // namespace zoradur
