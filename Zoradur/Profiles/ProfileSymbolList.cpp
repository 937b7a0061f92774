#include "ProfileSymbolList.h"

#include "Profiles/NetworkProfile.h"

namespace zoradur {

int ProfileSymbolList::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(ProfileSymbols::all().size());
}

QVariant ProfileSymbolList::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || role != Qt::UserRole + 1)
        return {};
    return ProfileSymbols::all().at(index.row());
}

QHash<int, QByteArray> ProfileSymbolList::roleNames() const
{
    return {{Qt::UserRole + 1, "name"}};
}

} // namespace zoradur
