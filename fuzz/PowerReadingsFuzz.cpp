// What the power readers take from the system: sysfs attribute texts, the power-management
// tool's settings text and the lid keeper's state files, which survive crashes half-written.
// Reading them must never crash, a number read back is the number written, and a state file
// that decodes encodes again.
#include "PowerWire/LidPolicy.h"
#include "PowerWire/LidWire.h"
#include "PowerWire/PowerState.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<qint64> number = PowerState::sysfsNumber(bytes)) {
        if (PowerState::sysfsNumber(QByteArray::number(*number)) != number)
            std::abort();
    }
    (void)LidPolicy::parseSleepDisabled(QString::fromUtf8(bytes));
    if (const Result<LidKeeperMarker> marker = LidWire::decodeMarker(bytes)) {
        if (!LidWire::encodeFile(*marker))
            std::abort();
    }
    if (const Result<LidRelease> release = LidWire::decodeRelease(bytes)) {
        if (!LidWire::encodeFile(*release))
            std::abort();
    }
    return 0;
}
