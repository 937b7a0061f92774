// Desktop files are written by whoever installs an application, the person included. Whatever
// the bytes, reading one gives at most one entry whose program, when there is one, is not
// empty and never begins with a field code.
#include "Platform/Linux/XdgDesktopEntries.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<XdgDesktopEntries::Entry> entry = XdgDesktopEntries::parse(input);
    const QString exec = entry ? entry->exec : QString::fromUtf8(input);
    if (const std::optional<QString> program = XdgDesktopEntries::program(exec)) {
        if (program->isEmpty() || program->startsWith(u'%'))
            std::abort();
    }
    return 0;
}
