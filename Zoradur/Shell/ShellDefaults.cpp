#include "ShellDefaults.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ShellDefaults {

std::optional<bool> storedBool(const QVariant &value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString();
        if (text == "true"_L1)
            return true;
        if (text == "false"_L1)
            return false;
    }
    return std::nullopt;
}

bool flag(const UserDefaults &defaults, const DefaultsKey<bool> &key)
{
    return storedBool(defaults.value(key.key())).value_or(key.defaultValue);
}

} // namespace zoradur::ShellDefaults
