// preferences.json can be edited by hand or written by another version: decoding must refuse
// anything malformed without crashing, and whatever it accepts must survive a write and a
// second read unchanged.
#include "Settings/SavedPreferences.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const zoradur::Result<zoradur::SavedPreferences> first
            = zoradur::SavedPreferences::fromFileData(bytes);
    if (!first.ok())
        return 0;
    zoradur::SavedPreferences record = *first;
    record.repairProfileReferences();
    const zoradur::Result<QByteArray> written = record.fileData();
    if (!written.ok())
        return 0; // a real that JSON cannot hold is refused, not written
    zoradur::Result<zoradur::SavedPreferences> second
            = zoradur::SavedPreferences::fromFileData(*written);
    if (!second.ok())
        std::abort();
    zoradur::SavedPreferences reread = *second;
    reread.repairProfileReferences();
    if (!(reread == record))
        std::abort();
    return 0;
}
