#pragma once

#include "FilterModel/ProtectionIndex.h"

namespace zoradur::test {

// A list of the Protection index, identified by its name in lower case.
inline ProtectionIndex::Slot protectionList(quint8 number, ProtectionCategory category,
                                            QString name)
{
    ProtectionIndex::Slot list;
    list.slot = number;
    list.id = name.toLower();
    list.name = std::move(name);
    list.category = category;
    return list;
}

} // namespace zoradur::test
