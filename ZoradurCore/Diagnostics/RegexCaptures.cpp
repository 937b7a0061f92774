#include "RegexCaptures.h"

#include <QHash>
#include <QRegularExpression>

#include <mutex>
#include <optional>

namespace zoradur {

namespace {

constexpr qsizetype cacheLimit = 512;

struct Cache
{
    std::mutex lock;
    QHash<QString, QRegularExpression> expressions;
};

Cache &cache()
{
    static Cache shared;
    return shared;
}

std::optional<QRegularExpression> compiled(const QString &pattern)
{
    Cache &shared = cache();
    {
        const std::lock_guard guard(shared.lock);
        const auto found = shared.expressions.constFind(pattern);
        if (found != shared.expressions.constEnd())
            return *found;
    }
    // Compiled outside the lock; a compile of the same pattern elsewhere just replaces it.
    QRegularExpression expression(pattern);
    if (!expression.isValid())
        return std::nullopt;
    expression.optimize();
    const std::lock_guard guard(shared.lock);
    if (shared.expressions.size() >= cacheLimit)
        shared.expressions.clear();
    shared.expressions.insert(pattern, expression);
    return expression;
}

} // namespace

void forEachCapture(const QString &pattern, const QString &text,
                    const std::function<bool(QStringView)> &take)
{
    const std::optional<QRegularExpression> expression = compiled(pattern);
    if (!expression)
        return;
    QRegularExpressionMatchIterator matches = expression->globalMatch(text);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.lastCapturedIndex() >= 1 && match.capturedStart(1) >= 0
            && !take(match.capturedView(1)))
            return;
    }
}

QStringList regexCaptures(const QString &pattern, const QString &text)
{
    QStringList captures;
    forEachCapture(pattern, text, [&captures](QStringView capture) {
        captures.append(capture.toString());
        return true;
    });
    return captures;
}

} // namespace zoradur
