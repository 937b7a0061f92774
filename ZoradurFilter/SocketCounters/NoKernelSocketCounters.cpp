// The build without the tools to compile the kernel program.
#include "KernelSocketCounters.h"

#include <QCoreApplication>

namespace zoradur {

std::unique_ptr<SocketCounters> loadKernelSocketCounters(const Clock &)
{
    return std::make_unique<UnavailableSocketCounters>(QCoreApplication::translate(
        "SocketCounters", "This build of the filter has no kernel byte counter."));
}

} // namespace zoradur
