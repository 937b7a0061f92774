#include "ProfileRuleIdentity.h"

namespace zoradur {

std::optional<QString> containingAppPath(QStringView path)
{
    if (!path.startsWith(u'/'))
        return std::nullopt;
    std::optional<qsizetype> bundleEnd;
    // Every component is checked, also those after the bundle: the whole path must be plain.
    for (const QStringView component : path.sliced(1).tokenize(u'/')) {
        if (component.isEmpty() || component == u"." || component == u"..")
            return std::nullopt;
        if (!bundleEnd && component.endsWith(u".app"))
            bundleEnd = component.data() + component.size() - path.data();
    }
    if (!bundleEnd)
        return std::nullopt;
    return path.first(*bundleEnd).toString();
}

} // namespace zoradur
