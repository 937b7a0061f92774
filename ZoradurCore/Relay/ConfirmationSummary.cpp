#include "ConfirmationSummary.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ConfirmationSummary {

Items items(const QStringList &lines, qsizetype limit)
{
    QStringList distinct;
    for (const QString &line : lines) {
        const QString trimmed = line.trimmed();
        if (!trimmed.isEmpty() && !distinct.contains(trimmed))
            distinct.append(trimmed);
    }
    const qsizetype shown = std::clamp<qsizetype>(limit, 0, distinct.size());
    return {distinct.first(shown), distinct.size() - shown};
}

QString text(const QStringList &lines, qsizetype limit, const QLocale &locale)
{
    const Items summary = items(lines, limit);
    if (summary.leftOut > 0)
        return summary.shown.join(u", "_s) + u", …"_s;
    const QString listed = locale.createSeparatedList(summary.shown);
    return listed.isEmpty() ? summary.shown.join(u", "_s) : listed;
}

} // namespace zoradur::ConfirmationSummary
