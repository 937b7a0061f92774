#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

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

protected:
    // Replaces `rows` by `next` (each id once; later repeats are dropped). Rows compare with
    // their own equality.
    template<typename Row, typename IdOf>
    void replaceRows(QList<Row> &rows, QList<Row> next, IdOf idOf);
};

template<typename Row, typename IdOf>
void KeyedListModel::replaceRows(QList<Row> &rows, QList<Row> next, IdOf idOf)
{
    QSet<QString> nextIds;
    nextIds.reserve(next.size());
    for (qsizetype i = 0; i < next.size();) {
        if (nextIds.contains(idOf(next.at(i)))) {
            next.removeAt(i);
            continue;
        }
        nextIds.insert(idOf(next.at(i)));
        ++i;
    }

    // Rows that left, a run at a time from the end.
    for (qsizetype last = rows.size() - 1; last >= 0; --last) {
        if (nextIds.contains(idOf(rows.at(last))))
            continue;
        qsizetype first = last;
        while (first > 0 && !nextIds.contains(idOf(rows.at(first - 1))))
            --first;
        beginRemoveRows({}, int(first), int(last));
        rows.remove(first, last - first + 1);
        endRemoveRows();
        last = first;
    }

    // Every row before `at` is in its final place: a move or an insertion at `at` only shifts
    // the rows after it.
    QList<qsizetype> changed;
    for (qsizetype at = 0; at < next.size(); ++at) {
        const QString id = idOf(next.at(at));
        if (at >= rows.size() || idOf(rows.at(at)) != id) {
            qsizetype from = -1;
            for (qsizetype look = at + 1; look < rows.size(); ++look) {
                if (idOf(rows.at(look)) == id) {
                    from = look;
                    break;
                }
            }
            if (from < 0) {
                beginInsertRows({}, int(at), int(at));
                rows.insert(at, next.at(at));
                endInsertRows();
                continue;
            }
            beginMoveRows({}, int(from), int(from), {}, int(at));
            rows.move(from, at);
            endMoveRows();
        }
        if (!(rows.at(at) == next.at(at)))
            changed.append(at);
        // Kept also when equal: what is not shown may still have moved on.
        rows[at] = next.at(at);
    }

    for (qsizetype i = 0; i < changed.size();) {
        qsizetype end = i;
        while (end + 1 < changed.size() && changed.at(end + 1) == changed.at(end) + 1)
            ++end;
        Q_EMIT dataChanged(index(int(changed.at(i))), index(int(changed.at(end))));
        i = end + 1;
    }
}

} // namespace zoradur
