// The kernel's generic netlink replies carry the name of the joined Wi-Fi network, which
// whoever runs the access point chooses. Whatever the bytes, reading stays within them, and a
// name comes out only as valid text that the reply holds byte for byte.
#include "Platform/Linux/LinuxWiFiClient.h"

#include <cstdlib>

using namespace zoradur;

namespace {

// The identifier the kernel usually gives the wireless configuration family.
constexpr quint16 nl80211Family = 0x1c;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray reply(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const std::optional<quint16> family = LinuxWiFiClient::familyIdentifier(reply);
    for (const quint16 asked : {nl80211Family, family.value_or(nl80211Family)}) {
        const std::optional<QString> name = LinuxWiFiClient::joinedNetworkName(reply, asked);
        if (!name)
            continue;
        const QByteArray bytes = name->toUtf8();
        if (name->isEmpty() || !reply.contains(bytes))
            std::abort();
    }
    return 0;
}
