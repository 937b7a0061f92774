#include "CommandSearch.h"

#include <algorithm>

namespace zoradur {

namespace {

bool separates(char32_t character)
{
    return !QChar::isLetterOrNumber(character);
}

QString fold(const QString &text, const QLocale &locale)
{
    // Compatibility decomposition maps full-width forms to their plain letters and splits
    // accents off their letters; the accents then go.
    const QList<uint> points = text.normalized(QString::NormalizationForm_KD).toUcs4();
    QList<uint> kept;
    kept.reserve(points.size());
    for (const uint point : points) {
        if (QChar::category(point) != QChar::Mark_NonSpacing)
            kept.append(point);
    }
    return locale.toLower(QString::fromUcs4(reinterpret_cast<const char32_t *>(kept.constData()),
                                            kept.size()));
}

bool containedIn(const QString &word, const QStringList &words)
{
    return std::any_of(words.cbegin(), words.cend(),
                       [&word](const QString &candidate) { return candidate.contains(word); });
}

} // namespace

CommandSearch::CommandSearch(const QString &titleText, const QStringList &aliasTexts,
                             const QString &detailText, const QLocale &locale)
    : title(normalizedWords(titleText, locale))
    , detail(normalizedWords(detailText, locale))
{
    for (const QString &alias : aliasTexts)
        aliases.append(normalizedWords(alias, locale));
}

QStringList CommandSearch::words(const QString &text, qsizetype maximumSplits, bool omittingEmpty)
{
    const QList<uint> points = text.toUcs4();
    const auto piece = [&points](qsizetype from, qsizetype to) {
        return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from,
                                 to - from);
    };
    QStringList result;
    if (maximumSplits == 0 || points.isEmpty()) {
        if (!points.isEmpty() || !omittingEmpty)
            result.append(text);
        return result;
    }
    qsizetype start = 0;
    for (qsizetype index = 0; index < points.size(); ++index) {
        if (!separates(points.at(index)))
            continue;
        const bool appended = index != start || !omittingEmpty;
        if (appended)
            result.append(piece(start, index));
        start = index + 1;
        if (appended && maximumSplits > 0 && result.size() == maximumSplits)
            break;
    }
    if (start != points.size() || !omittingEmpty)
        result.append(piece(start, points.size()));
    return result;
}

QStringList CommandSearch::normalizedWords(const QString &text, const QLocale &locale)
{
    return words(fold(text, locale));
}

bool CommandSearch::prefixMatch(const QString &word, const QStringList &words)
{
    for (qsizetype index = 0; index < words.size(); ++index) {
        if (words.at(index).startsWith(word))
            return true;
        if (index + 1 < words.size() && QString(words.at(index) + words.at(index + 1)).startsWith(word))
            return true;
    }
    return false;
}

std::optional<int> CommandSearch::score(const QStringList &query, const QStringList &title,
                                        const QStringList &aliases, const QStringList &detail)
{
    if (query == title)
        return 0;
    if (query.isEmpty())
        return 1;
    int total = 1;
    for (const QString &word : query) {
        if (title.contains(word))
            continue;
        if (prefixMatch(word, title))
            total += 1;
        else if (prefixMatch(word, aliases))
            total += 3;
        else if (prefixMatch(word, detail))
            total += 5;
        else if (containedIn(word, title) || containedIn(word, aliases) || containedIn(word, detail))
            total += 8;
        else
            return std::nullopt;
    }
    return total;
}

std::optional<int> CommandSearch::score(const QString &query, const QLocale &locale) const
{
    return score(normalizedWords(query, locale), title, aliases, detail);
}

} // namespace zoradur
