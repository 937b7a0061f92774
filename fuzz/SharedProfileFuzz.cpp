// A shared-profile file is opened from anywhere: reading must refuse anything malformed
// without crashing, whatever it accepts must survive a write and a second read, and adding
// it to fresh settings must either succeed or leave them as they were.
#include "Settings/SavedPreferences.h"
#include "Profiles/SharedProfile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const zoradur::Result<zoradur::SharedProfile> first = zoradur::SharedProfile::decode(bytes);
    if (!first.ok())
        return 0;
    const zoradur::Result<zoradur::SharedProfile> second =
        zoradur::SharedProfile::decode(first->encoded());
    if (!second.ok() || !(*second == *first))
        std::abort();
    zoradur::SavedPreferences preferences;
    const zoradur::SavedPreferences before = preferences;
    const zoradur::Result<QString> added =
        first->add(first->availableName(preferences), preferences);
    if (!added.ok() && !(preferences == before))
        std::abort();
    return 0;
}
