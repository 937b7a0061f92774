#include "LidText.h"

#include <QTextBoundaryFinder>

namespace zoradur::LidText {

std::optional<qsizetype> endOfCharacters(const QString &text, qsizetype count)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype seen = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++seen == count)
            return finder.position() < text.size() ? std::optional<qsizetype>(finder.position())
                                                   : std::nullopt;
    }
    return std::nullopt;
}

QString firstCharacters(const QString &text, qsizetype count)
{
    if (count <= 0)
        return {};
    const std::optional<qsizetype> end = endOfCharacters(text, count);
    return end ? text.first(*end) : text;
}

} // namespace zoradur::LidText
