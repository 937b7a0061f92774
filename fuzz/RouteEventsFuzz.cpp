// Route announcements come from the kernel, but the reader must not trust their lengths:
// whatever the bytes, parsing stays within them, and what it reads fits in them.
#include "Platform/InterfaceKinds.h"
#include "Platform/Linux/LinuxRouteEvents.h"

#include <cstdlib>

namespace {

using namespace zoradur;

class PrefixKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        return name.startsWith(u'v') ? InterfaceKind::virtualLink : InterfaceKind::other;
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QList<LinuxRouteEvents::Message> messages = LinuxRouteEvents::parse(bytes);
    if (messages.size() > bytes.size() / 16)
        std::abort();
    for (const LinuxRouteEvents::Message &message : messages) {
        if (message.interfaceName.size() > bytes.size())
            std::abort();
    }
    const PrefixKinds kinds;
    [[maybe_unused]] const bool concerns = LinuxRouteEvents::concernsTraffic(
        messages, kinds, [](int index) { return QStringLiteral("if%1").arg(index); });
    return 0;
}
