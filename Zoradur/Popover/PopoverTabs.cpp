#include "PopoverTabs.h"

#include <QCoreApplication>

#include <algorithm>

namespace zoradur::PopoverTabs {

QString title(const Tab &tab)
{
    const char *comment = *tab.title.comment ? tab.title.comment : nullptr;
    return QCoreApplication::translate("PopoverTabs", tab.title.source, comment);
}

std::optional<bool> radarFlag(QStringView value)
{
    const auto found = std::find_if(tabs.cbegin(), tabs.cend(),
                                    [value](const Tab &tab) { return tab.value == value; });
    if (found == tabs.cend() || found->readings == LiveReadings::none)
        return std::nullopt;
    return found->readings == LiveReadings::radar;
}

} // namespace zoradur::PopoverTabs
