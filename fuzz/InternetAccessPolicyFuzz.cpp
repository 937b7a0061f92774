// Another application's declared network use is read from its bundle: the property-list and
// JSON readers must refuse anything malformed without crashing, and a host lookup on what
// they accept must stay in bounds.
#include "Approvals/InternetAccessPolicy.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (const bool isJSON : {false, true}) {
        if (const auto policy = zoradur::InternetAccessPolicy::fromBytes(bytes, isJSON)) {
            for (const auto &connection : policy->connections) {
                for (const QString &host : connection.hosts)
                    (void)policy->connection(host);
            }
        }
    }
    return 0;
}
