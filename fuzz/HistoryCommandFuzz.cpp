// The `history` verb's words come from whoever runs the command line: any words give a command
// or a message, and a site that is read back matches itself.
#include "FilterControl/HistoryCommand.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // One argument per line, as a shell would hand them over.
    const zoradur::Result<zoradur::HistoryCommand> parsed =
        zoradur::HistoryCommand::parse(text.split(u'\n'));
    if (!parsed) {
        if (parsed.message().isEmpty())
            std::abort();
        return 0;
    }
    if (const auto *match = std::get_if<zoradur::HostMatch>(&parsed->action)) {
        if (match->host.isEmpty() || !match->matches(match->host))
            std::abort();
    }
    return 0;
}
