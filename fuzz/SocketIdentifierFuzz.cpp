// Socket identifiers come from the traffic sampler's output: any text gives no remote end or
// one with a non-empty address and port that appear in the text.
#include "Agents/SocketIdentifier.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<zoradur::SocketIdentifier> remote = zoradur::parseSocketIdentifier(text);
    if (remote
        && (remote->address.isEmpty() || remote->port.isEmpty() || remote->port == u"*"
            || !text.contains(remote->port)))
        std::abort();
    return 0;
}
