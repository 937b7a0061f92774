#include "KeyedListModel.h"

namespace zoradur {

void KeyedListModel::tellChanged(const QList<qsizetype> &places)
{
    for (qsizetype i = 0; i < places.size();) {
        qsizetype end = i;
        while (end + 1 < places.size() && places.at(end + 1) == places.at(end) + 1)
            ++end;
        Q_EMIT dataChanged(index(int(places.at(i))), index(int(places.at(end))));
        i = end + 1;
    }
}

} // namespace zoradur
