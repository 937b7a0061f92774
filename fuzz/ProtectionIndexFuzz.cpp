// A Protection index reaches the filter from the app over its service, and sits in a file the
// filter maps at start: any bytes must be refused or read without reading past their end, and
// an accepted index must answer lookups over its whole entry table.
#include "FilterModel/ProtectionIndex.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const auto index = ProtectionIndex::fromData(bytes);
    if (!index)
        return 0;
    if (index->length() != static_cast<qint64>(size)
        || index->entriesOffset() + 8 * index->count() != index->length()
        || index->entriesOffset() % 8 != 0 || index->digest().isEmpty())
        std::abort();

    ProtectionCategories every;
    for (const ProtectionCategory category : allCases<ProtectionCategory>())
        every.insert(category);
    const std::optional<QString> address = QStringLiteral("203.0.113.7");
    for (const QString &host :
         {QStringLiteral("a.b.example.com"), QStringLiteral("203.0.113.7"), QStringLiteral("x")}) {
        if (const auto found = index->match(host, address, every)) {
            if (found->lists.isEmpty() || found->entry.isEmpty())
                std::abort();
        }
    }
    (void)index->entries(every);
    return 0;
}
