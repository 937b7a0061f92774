#include "NewAppPolicy.h"

#include <QCoreApplication>

namespace zoradur::NewAppPolicy {

QString title(Mode mode)
{
    switch (mode) {
    case Mode::allow:
        return QCoreApplication::translate("NewAppPolicy", "Allow new apps");
    case Mode::alert:
        return QCoreApplication::translate("NewAppPolicy", "Allow and list new apps");
    case Mode::ask:
        return QCoreApplication::translate("NewAppPolicy", "Ask about new apps");
    case Mode::block:
        return QCoreApplication::translate("NewAppPolicy", "Block new apps");
    }
    return {};
}

} // namespace zoradur::NewAppPolicy
