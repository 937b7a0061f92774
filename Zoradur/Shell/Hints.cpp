#include "Hints.h"

#include "Models/UserDefaults.h"

#include <QStringList>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::Hints {

namespace {

const QString seenKey = u"hints.seen"_s;

} // namespace

QSet<QString> seen(const UserDefaults &defaults)
{
    const QStringList names = defaults.value(seenKey).toStringList();
    return {names.begin(), names.end()};
}

void saveSeen(UserDefaults &defaults, const QSet<QString> &names)
{
    QStringList sorted(names.begin(), names.end());
    std::sort(sorted.begin(), sorted.end());
    defaults.setValue(seenKey, sorted);
}

void markSeen(UserDefaults &defaults, const QString &name)
{
    QSet<QString> names = seen(defaults);
    names.insert(name);
    saveSeen(defaults, names);
}

} // namespace zoradur::Hints
