// The filter's notice of a configuration change is a file any app reads from the filter's
// folder. A notice that parses must be one short line, and its process id must read back the
// same once written in its plain form.
#include "Ipc/FilterConfigurationNotice.h"

#include <cstdlib>

using namespace zoradur;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<FilterConfigurationNotice::Notice> notice =
        FilterConfigurationNotice::parse(text);
    if (!notice)
        return 0;
    if (notice->text != text || text.size() > 128 || !text.endsWith('\n'))
        std::abort();
    const QByteArray plain = QByteArray::number(notice->changedBy) + text.sliced(text.indexOf(' '));
    const std::optional<FilterConfigurationNotice::Notice> again =
        FilterConfigurationNotice::parse(plain);
    if (plain.size() <= 128 && (!again || again->changedBy != notice->changedBy))
        std::abort();
    return 0;
}
