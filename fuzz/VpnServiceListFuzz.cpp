// The list of VPN services is a tool's output: any text gives identifiers of the allowed
// characters only, each once, none of the system's own.
#include "FilterModel/KillSwitchPolicy.h"

#include <QSet>

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const QStringList identifiers = zoradur::KillSwitchPolicy::configuredApps(text);
    QSet<QString> seen;
    for (const QString &identifier : identifiers) {
        if (identifier.isEmpty() || identifier.startsWith(QStringLiteral("com.apple."))
            || seen.contains(identifier) || !text.contains(identifier))
            std::abort();
        for (const QChar c : identifier) {
            const bool allowed = (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z')
                || (c >= u'0' && c <= u'9') || c == u'.' || c == u'-';
            if (!allowed)
                std::abort();
        }
        seen.insert(identifier);
    }
    return 0;
}
