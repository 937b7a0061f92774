// A downloaded block list is whatever its publisher, or anyone on the way, sent: any bytes must
// parse without a crash, and everything taken must already be in the one canonical host form
// the index stores, or the filter could never find it.
#include "FilterModel/HostName.h"
#include "Protection/BlocklistParser.h"

#include <algorithm>
#include <cstdlib>

using namespace zoradur;

namespace {

// Gathers what a reader takes, in the form of a parse.
class Gathered final : public BlocklistParser::Sink
{
public:
    void domain(QLatin1StringView name) override { parsed.domains.append(name); }
    void address(QLatin1StringView address) override { parsed.addresses.append(address); }

    BlocklistParser::Parsed parsed;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArrayView bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const BlocklistParser::Parsed parsed = BlocklistParser::parse(QString::fromUtf8(bytes));
    // Reading the bytes in place must come to the same as decoding them whole.
    if (BlocklistParser::parseUtf8(bytes) != parsed)
        std::abort();
    const BlocklistParser::Counts counts = BlocklistParser::countUtf8(bytes);
    if (counts.entries != parsed.entries() || counts.skipped != parsed.skipped)
        std::abort();
    // So must reading them in two pieces, wherever the cut falls.
    for (const qsizetype cut : {bytes.size() / 2, bytes.size() / 3 + 1}) {
        if (cut > bytes.size())
            continue;
        Gathered gathered;
        BlocklistParser::Reader reader(gathered);
        reader.feed(bytes.first(cut));
        reader.feed(bytes.sliced(cut));
        gathered.parsed.skipped = reader.finish();
        for (QStringList *texts : {&gathered.parsed.domains, &gathered.parsed.addresses}) {
            std::sort(texts->begin(), texts->end());
            texts->erase(std::unique(texts->begin(), texts->end()), texts->end());
        }
        if (gathered.parsed != parsed)
            std::abort();
    }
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
