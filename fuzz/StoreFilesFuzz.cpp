// The traffic store's files can be cut short by a crash or edited by hand: every reader must
// refuse what it cannot take without crashing, and a usage row it accepts must read back and
// write the same again.
#include "Models/JsonCoding.h"
#include "Models/NetworkSession.h"
#include "Profiles/ProfileRuleCandidate.h"
#include "Traffic/StoredSleep.h"
#include "Traffic/TrafficStore.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const UsageEntry &row : TrafficStore::parseUsageTail(bytes)) {
        const Result<QByteArray> written = json::encodeBytes(row);
        if (!written.ok())
            continue;
        const Result<UsageEntry> reread = json::decodeBytes<UsageEntry>(*written);
        if (!reread.ok())
            std::abort();
        // Compared as written: a date's seconds pass through two epochs as a real.
        const Result<QByteArray> again = json::encodeBytes(*reread);
        if (!again.ok() || *again != *written)
            std::abort();
    }
    (void)json::decodeBytes<QList<UsageEntry>>(bytes);
    (void)json::decodeBytes<QMap<QString, NetworkSession>>(bytes);
    (void)json::decodeBytes<QList<StoredSleep>>(bytes);
    (void)json::decodeBytes<QMap<QString, ProfileRuleCandidate>>(bytes);
    (void)json::decodeBytes<QStringList>(bytes);
    return 0;
}
