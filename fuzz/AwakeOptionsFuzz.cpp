// The awake verb's words are typed by a person or written by an agent: any words give options
// or a refusal, never a crash, and options that pass keep their stated limits.
#include "Awake/AwakeOptions.h"

#include <QStringList>

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text =
        QString::fromUtf8(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    // One word per line, as a shell would hand them over.
    const QStringList words = QStringList{QStringLiteral("awake")} + text.split(u'\n');
    if (const Result<AwakeOptions> options = AwakeOptions::parse(words)) {
        if (options->duration && (*options->duration < 1 || *options->duration > 86'400))
            std::abort();
        if (options->quietMinutes < 1 || options->quietMinutes > 60)
            std::abort();
        if (options->lidClosed && options->duration && *options->duration > 28'800)
            std::abort();
    } else if (options.message().isEmpty()) {
        std::abort();
    }
    for (const QString &word : words) {
        if (const std::optional<double> seconds = AwakeOptions::seconds(word); seconds && !(*seconds > 0))
            std::abort();
    }
    return 0;
}
