// The country table is read from a file: any bytes either inflate and decode into ranges whose
// lists match in length, or into nothing.
#include "Gaming/GeoIP.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const std::optional<QByteArray> &plain : {zoradur::GeoIP::inflate(bytes),
                                                   std::optional<QByteArray>(bytes)}) {
        if (!plain)
            continue;
        const auto table = zoradur::GeoIP::decode(*plain);
        if (!table)
            continue;
        if (table->v4.size() != table->v4Codes.size() || table->v6.size() != table->v6Codes.size())
            std::abort();
        (void)zoradur::GeoIP::lookupV4(0x08080808, table->v4, table->v4Codes);
        (void)zoradur::GeoIP::lookupV6(0x2001000000000000, table->v6, table->v6Codes);
    }
    return 0;
}
