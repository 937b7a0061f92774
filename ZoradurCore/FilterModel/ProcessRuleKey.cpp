#include "ProcessRuleKey.h"

#include <QTextBoundaryFinder>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::ProcessRuleKey {

namespace {

bool isAscii(const QString &text)
{
    for (const QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// The UTF-16 length of the first `count` characters, or -1 when there are not more than that.
qsizetype prefixEnd(const QString &text, qsizetype count)
{
    if (isAscii(text))
        return text.size() > count ? count : -1;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        ++seen;
        if (seen == count) {
            const qsizetype end = finder.position();
            return end < text.size() ? end : -1;
        }
    }
    return -1;
}

} // namespace

QStringList keys(const QString &key)
{
    if (!key.startsWith("process:"_L1))
        return {key};
    const qsizetype end = prefixEnd(key, shortKeyLength);
    if (end < 0)
        return {key};
    return {key, key.left(end)};
}

} // namespace zoradur::ProcessRuleKey
