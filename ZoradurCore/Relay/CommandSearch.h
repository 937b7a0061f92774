#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

// One searchable entry of the command palette (a view, an action or a setting) as folded
// words, and how well a typed query matches it: 0 for an exact match, larger for weaker ones,
// none for no match. Entries are folded once when made; scoring folds only the query.
struct CommandSearch
{
    QStringList title;
    QStringList aliases;
    QStringList detail;

    CommandSearch() = default;
    CommandSearch(const QString &title, const QStringList &aliases, const QString &detail,
                  const QLocale &locale = QLocale());

    bool operator==(const CommandSearch &) const = default;

    // Maximal runs of letters and number characters; every other character separates. With
    // a maximum (not -1) the last piece keeps the rest of the text unsplit. Does not fold.
    [[nodiscard]] static QStringList words(const QString &text, qsizetype maximumSplits = -1,
                                           bool omittingEmpty = true);
    // The text folded (case, diacritics and character width, in the locale) and split.
    [[nodiscard]] static QStringList normalizedWords(const QString &text,
                                                     const QLocale &locale = QLocale());
    [[nodiscard]] static std::optional<int> score(const QStringList &query,
                                                  const QStringList &title,
                                                  const QStringList &aliases,
                                                  const QStringList &detail);
    // Some word starts with the query word, or two neighbouring words joined do.
    [[nodiscard]] static bool prefixMatch(const QString &word, const QStringList &words);

    [[nodiscard]] std::optional<int> score(const QString &query,
                                           const QLocale &locale = QLocale()) const;
};

} // namespace zoradur
