#include "RuleContext.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString RuleContext::displayName(const QString &app) const
{
    if (const auto found = names.constFind(app); found != names.cend())
        return *found;
    return app.startsWith("process:"_L1) ? app.mid(8) : app;
}

} // namespace zoradur
