// The power helper decodes these requests as root from any local user's process: decoding must
// never crash, whatever it accepts encodes and reads back the same, and the argument lists it
// builds never carry an option where a name or an address belongs.
#include "PowerWire/DNSHelperWire.h"
#include "PowerWire/ServiceOrder.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    if (const Result<DNSHelperRequest> request = DNSHelperWire::decodeRequest(bytes)) {
        const Result<QByteArray> encoded = DNSHelperWire::encode(*request);
        if (!encoded)
            std::abort();
        const Result<DNSHelperRequest> again = DNSHelperWire::decodeRequest(*encoded);
        if (!again || !(*again == *request))
            std::abort();
        if (const std::optional<QStringList> arguments = request->arguments({request->service})) {
            for (qsizetype i = 1; i < arguments->size(); ++i) {
                if ((*arguments)[i].startsWith(u'-'))
                    std::abort();
            }
        }
    }
    if (const Result<ServiceOrderRequest> order = ServiceOrderRequest::decode(bytes)) {
        if (const std::optional<QStringList> arguments =
                ServiceOrder::reorderArguments(order->expected, order->order, order->expected)) {
            if (arguments->size() != order->order.size() + 1)
                std::abort();
        }
    }
    (void)DNSHelperWire::decodeReply(bytes);
    return 0;
}
