#include "FrontmostCondition.h"

#include <QCoreApplication>

namespace zoradur {

QString FrontmostCondition::label() const
{
    return QCoreApplication::translate("FrontmostCondition", "While %1 is in front").arg(name);
}

} // namespace zoradur
