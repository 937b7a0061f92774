// Any web page or file manager can hand the app a "zoradur:" link or a path: reading it must
// never crash, and a link may only ever select one of the sections the link table names.
#include "Shell/DeepLinks.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString argument =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const OpenedItem item = classifyOpened(argument);
    const auto *link = std::get_if<OpenedDeepLink>(&item);
    if (!link)
        return 0;
    const DeepLinkRoute route = deepLinkRoute(link->url);
    if (const auto *section = std::get_if<SectionRoute>(&route)) {
        if (!deepLinkSections.contains(section->section))
            std::abort();
    }
    return 0;
}
