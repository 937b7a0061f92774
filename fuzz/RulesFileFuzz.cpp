// A rules file comes from another machine or a hand edit: reading must refuse anything
// malformed without crashing, and whatever it accepts must be written back and read again
// unchanged, and planning its import must not crash either way.
#include "Models/Calendar.h"
#include "Profiles/RuleImportPlan.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const zoradur::Result<zoradur::RuleBackup> first = zoradur::RuleBackup::decode(bytes);
    if (!first.ok())
        return 0;
    const zoradur::Result<zoradur::RuleBackup> second =
        zoradur::RuleBackup::decode(first->encoded());
    if (!second.ok() || !(*second == *first))
        std::abort();
    const zoradur::Calendar calendar(QTimeZone::utc());
    for (const auto mode : {zoradur::RuleImportMode::merge, zoradur::RuleImportMode::replace}) {
        const zoradur::RuleImportPlan plan = zoradur::RuleImportPlan::preview(
            *first, zoradur::SavedPreferences{}, mode, {}, calendar);
        for (qsizetype i = 0; i < plan.lines.size(); ++i) {
            if (plan.lines[i].id != i)
                std::abort();
        }
    }
    return 0;
}
