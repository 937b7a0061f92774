#include "MenuBarReadings.h"

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::MenuBarReadings {

namespace {

constexpr std::array<QStringView, 7> words{u"download", u"upload", u"latency", u"speed",
                                           u"vpn",      u"budget", u"game"};

// Only spaces and tabs count as padding around a word; a line feed is part of it.
QStringView trimmed(QStringView word)
{
    const auto padding = [](QChar character) {
        return character == u' ' || character == u'\t';
    };
    while (!word.isEmpty() && padding(word.front()))
        word = word.sliced(1);
    while (!word.isEmpty() && padding(word.back()))
        word.chop(1);
    return word;
}

} // namespace

QString word(Key key)
{
    return words.at(std::size_t(key)).toString();
}

std::optional<Key> key(QStringView word)
{
    const auto found = std::find(words.begin(), words.end(), word);
    if (found == words.end())
        return std::nullopt;
    return Key(found - words.begin());
}

QList<Key> parse(QStringView order)
{
    QList<Key> keys;
    for (const QStringView part : order.split(u',')) {
        const std::optional<Key> named = key(trimmed(part));
        if (named && !keys.contains(*named))
            keys.append(*named);
    }
    for (const Key rest : defaultOrder) {
        if (!keys.contains(rest))
            keys.append(rest);
    }
    return keys;
}

} // namespace zoradur::MenuBarReadings
