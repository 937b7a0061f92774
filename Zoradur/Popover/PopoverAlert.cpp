#include "PopoverAlert.h"

namespace zoradur::PopoverAlert {

std::optional<Shown> next(const Errors &errors, const std::optional<QString> &dismissedSave)
{
    if (errors.preferencesSave && errors.preferencesSave != dismissedSave)
        return Shown{Source::preferencesSave, *errors.preferencesSave};
    if (errors.traffic)
        return Shown{Source::traffic, *errors.traffic};
    if (errors.diagnostics)
        return Shown{Source::diagnostics, *errors.diagnostics};
    return std::nullopt;
}

} // namespace zoradur::PopoverAlert
