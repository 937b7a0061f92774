// The relay folder and the request texts in it come from whatever runs as the person: file
// names and texts read back must never crash, a request file's ID is always written in its
// one canonical form, and a verdict request names an app or a host.
#include "Profiles/VerdictRequest.h"
#include "Relay/AppRelay.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<QUuid> id = AppRelay::requestID(text)) {
        if (AppRelay::requestFileName(*id) != text)
            std::abort();
    }
    if (AppRelay::relays(text) != AppRelay::relayVerbs().contains(AppRelay::verbOf(text)))
        std::abort();
    if (const std::optional<VerdictRequest> request = VerdictRequest::parse(text)) {
        if (!request->app && !request->host)
            std::abort();
        if (request->direction != u"incoming" && request->direction != u"outgoing")
            std::abort();
    }
    return 0;
}
