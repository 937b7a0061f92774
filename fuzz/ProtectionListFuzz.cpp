// A downloaded block list is whatever its publisher, or anyone on the way, sent: any bytes must
// parse without a crash, and everything taken must already be in the one canonical host form
// the index stores, or the filter could never find it.
#include "FilterModel/HostName.h"
#include "Protection/BlocklistParser.h"

#include <algorithm>
#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const BlocklistParser::Parsed parsed = BlocklistParser::parse(QString::fromUtf8(bytes));
    // Reading the bytes piece by piece must come to the same as decoding them whole.
    if (BlocklistParser::parseUtf8(bytes) != parsed)
        std::abort();
    if (parsed.skipped < 0 || !std::is_sorted(parsed.domains.begin(), parsed.domains.end())
        || !std::is_sorted(parsed.addresses.begin(), parsed.addresses.end()))
        std::abort();
    for (const QString &domain : parsed.domains) {
        if (HostName::normalize(domain) != domain || isAddressLiteral(domain)
            || !domain.contains(QLatin1Char('.')))
            std::abort();
    }
    for (const QString &address : parsed.addresses) {
        if (HostName::normalize(address) != address || !isAddressLiteral(address)
            || HostName::isLocal(std::nullopt, address))
            std::abort();
    }
    return 0;
}
