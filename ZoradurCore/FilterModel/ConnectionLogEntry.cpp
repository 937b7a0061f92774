#include "ConnectionLogEntry.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString ConnectionLogEntry::id() const
{
    return QStringList{app,       destination, port.value_or(QString()), transport.value_or(QString()),
                       direction, verdict}
        .join(u'|');
}

} // namespace zoradur
