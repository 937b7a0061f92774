// A relayed keep-awake request comes from any process of the person's: reading it must never
// crash, what it reads stays within what the command line accepts, and a request written back
// reads as the same request.
#include "Awake/AwakeRelayRequest.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<AwakeRelayRequest> request =
            AwakeRelayRequest::parse(QString::fromUtf8(bytes));
    if (!request)
        return 0;
    if (AwakeRelayRequest::parse(request->command()) != request)
        std::abort();
    if (const auto *front = std::get_if<AwakeRelayRequest::WhileFrontmost>(&request->form)) {
        if (front->app.trimmed().isEmpty() || (front->seconds && *front->seconds < 1))
            std::abort();
    }
    return 0;
}
