#include "RuleHitKey.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur::RuleHitKey {

QString timed(const QString &profile, const QString &key)
{
    return timedPrefix.toString() + profile + u'|' + key;
}

QString app(const QString &profile, const QString &key)
{
    return u"app:"_s + profile + u'|' + key;
}

QString destination(const QUuid &ruleID)
{
    // Upper case, as rule identifiers are written everywhere else.
    return u"destination:"_s + ruleID.toString(QUuid::WithoutBraces).toUpper();
}

QString blocked(const QString &entry)
{
    return u"blocked:"_s + entry;
}

QString subscription(const QString &list)
{
    return u"subscription:"_s + list;
}

} // namespace zoradur::RuleHitKey
