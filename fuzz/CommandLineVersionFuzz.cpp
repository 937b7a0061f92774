// Whatever a `zoradur` found on the search path prints for "--version" is read as its version:
// reading it must never crash, and a version is always one word that starts with a digit and
// holds a dot.
#include "Relay/CommandLineTool.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString output =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<QString> version = CommandLineTool::parseVersion(output);
    if (version
        && (version->isEmpty() || !version->front().isDigit() || !version->contains(u'.')
            || version->contains(u' ')))
        std::abort();
    if (version)
        (void)CommandLineTool::isOlder(version, version);
    return 0;
}
