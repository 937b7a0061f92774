#include "Findings.h"

#include "Theme.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Findings::Findings(QObject *parent)
    : QObject(parent)
{ }

std::optional<FindingSeverity> Findings::severityFromRaw(int raw)
{
    if (raw < 0 || raw > 2)
        return std::nullopt;
    return static_cast<FindingSeverity>(raw);
}

std::optional<FindingSeverity> Findings::combineWorst(std::optional<FindingSeverity> current,
                                                      std::optional<FindingSeverity> child)
{
    if (!child)
        return current;
    if (!current || *current < *child)
        return child;
    return current;
}

std::optional<FindingSeverity> Findings::worst(const QList<FindingSeverity> &severities)
{
    std::optional<FindingSeverity> result;
    for (const FindingSeverity severity : severities)
        result = combineWorst(result, severity);
    return result;
}

QColor Findings::dotColor(FindingSeverity severity, bool compact)
{
    switch (severity) {
    case FindingSeverity::Fine:
        return compact ? Theme::secondaryText() : Theme::blue();
    case FindingSeverity::Caution:
        return Theme::amber();
    case FindingSeverity::Problem:
        // One line leaves no room for alarm: a compact problem is amber like a caution.
        return compact ? Theme::amber() : Theme::red();
    }
    return Theme::secondaryText();
}

QColor Findings::dotColor(int severity, bool compact)
{
    return dotColor(severityFromRaw(severity).value_or(FindingSeverity::Fine), compact);
}

QString Findings::compactTip(const QString &detail, const QString &help)
{
    QStringList parts;
    if (!detail.isEmpty())
        parts.append(detail);
    if (!help.isEmpty())
        parts.append(help);
    return parts.join(u"\n\n"_s);
}

int Findings::headerActionCount(int actionCount)
{
    return actionCount == 1 ? 1 : 0;
}

int Findings::lineActionCount(int actionCount)
{
    return actionCount >= 2 ? 2 : 0;
}

int Findings::worstOf(const QList<int> &severities)
{
    QList<FindingSeverity> known;
    for (const int raw : severities) {
        if (const auto severity = severityFromRaw(raw))
            known.append(*severity);
    }
    const auto result = worst(known);
    return result ? static_cast<int>(*result) : -1;
}

} // namespace zoradur
