// A relayed `history` request and the answer that comes back both cross a process boundary:
// any text gives an action or none, an action read back writes the same text again, and any
// answer decodes to counts or fails cleanly.
#include "FilterControl/HistoryAction.h"
#include "FilterControl/HistoryChange.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<zoradur::HistoryAction> action =
            zoradur::historyActionFromRelayText(QString::fromUtf8(bytes))) {
        if (zoradur::historyActionFromRelayText(zoradur::relayText(*action)) != action)
            std::abort();
    }
    if (const auto change = zoradur::json::decodeBytes<zoradur::HistoryChange>(bytes)) {
        if (zoradur::json::decodeBytes<zoradur::HistoryChange>(*zoradur::json::encodeBytes(*change))
            != change)
            std::abort();
    }
    return 0;
}
