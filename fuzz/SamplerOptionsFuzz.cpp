// The sampler's command line comes from whoever starts it. Whatever the arguments, parsing
// either gives options the sampler can run with or says what was wrong.
#include "TrafficSampler.h"

#include <QStringList>

#include <cmath>
#include <cstdlib>
#include <ctime>
#include <limits>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    // Arguments separated by NUL, as the kernel hands them over.
    const QByteArray input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    QStringList arguments;
    for (const QByteArray &argument : input.split('\0'))
        arguments.append(QString::fromUtf8(argument));
    if (input.isEmpty())
        arguments.clear();

    const std::variant<SamplerOptions, QString> parsed = SamplerOptions::parse(arguments);
    if (const QString *error = std::get_if<QString>(&parsed)) {
        if (error->isEmpty())
            std::abort();
        return 0;
    }
    const SamplerOptions &options = std::get<SamplerOptions>(parsed);
    // The sampler sleeps for the interval, whole seconds as a time_t; it always has a folder
    // to look for the filter's counters in.
    if (options.samples < 0 || !std::isfinite(options.interval) || options.interval <= 0
        || options.interval >= static_cast<double>(std::numeric_limits<time_t>::max())
        || options.counterService.isEmpty())
        std::abort();
    return 0;
}
