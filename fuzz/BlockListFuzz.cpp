// A block-list file is whatever the person picked: any bytes must be refused or read without a
// crash, and whatever is read must compile and answer a lookup. Every accepted entry must also
// pass the entry check unchanged, or a list would not survive being read back.
#include "FilterModel/DomainPolicy.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const Result<QStringList> list = DomainPolicy::parseList(bytes);
    if (!list.ok())
        return 0;
    if (list->isEmpty() || list->size() > DomainPolicy::maxEntries)
        std::abort();
    for (const QString &entry : *list) {
        if (DomainPolicy::entry(entry) != entry)
            std::abort();
    }

    const DomainPolicy::Exceptions exceptions{{QStringLiteral("process:curl"), list->mid(0, 3)}};
    const DomainPolicy::Compiled compiled(*list, exceptions);
    const std::optional<QString> host = QStringLiteral("cdn.ads.example.com");
    const std::optional<QString> address = QStringLiteral("10.1.2.3");
    for (const QString &app : {QStringLiteral("process:curl"), QStringLiteral("process:wget")}) {
        // The prepared list must agree with the plain walk over the same entries.
        if (compiled.first(host, address, app)
            != DomainPolicy::blocked(host, address, app, *list, exceptions))
            std::abort();
        (void)compiled.excepts(host, address, app);
    }
    return 0;
}
