#include "UserCharacters.h"

#include <QTextBoundaryFinder>

namespace zoradur::UserCharacters {

qsizetype count(const QString &text)
{
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() >= 0)
        ++characters;
    return characters;
}

QString prefix(const QString &text, qsizetype limit)
{
    if (limit <= 0)
        return {};
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype characters = 0;
    while (finder.toNextBoundary() >= 0) {
        if (++characters == limit)
            return text.left(finder.position());
    }
    return text;
}

} // namespace zoradur::UserCharacters
