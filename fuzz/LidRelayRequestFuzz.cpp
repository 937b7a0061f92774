// A relayed lid command comes from any process of the person's: reading it must never crash,
// the owner is always a real process id, and a command written back reads as a request of the
// same form, owner and time. The helper's replies decode or fail cleanly.
#include "PowerWire/LidRelayRequest.h"
#include "PowerWire/LidWire.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const std::optional<LidRelayRequest> request =
            LidRelayRequest::parse(QString::fromUtf8(bytes))) {
        const std::optional<LidRelayRequest> again = LidRelayRequest::parse(request->command());
        if (!again || again->form.index() != request->form.index())
            std::abort();
        if (const auto *hold = std::get_if<LidRelayRequest::Hold>(&request->form)) {
            const auto &read = std::get<LidRelayRequest::Hold>(again->form);
            if (hold->owner <= 0 || read.owner != hold->owner || read.until != hold->until)
                std::abort();
        } else if (std::get<LidRelayRequest::Release>(request->form)
                   != std::get<LidRelayRequest::Release>(again->form)) {
            std::abort();
        }
    }
    if (const Result<LidHoldStatus> status = LidWire::decodeStatus(bytes)) {
        if (!LidWire::encode(*status))
            std::abort();
    }
    (void)LidWire::decodeMarker(bytes);
    return 0;
}
