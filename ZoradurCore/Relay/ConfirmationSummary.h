#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace zoradur {

// A short, sentence-ready list of lines, such as the app names an approval confirmation is
// about: trimmed, blanks and repeats dropped, at most `limit` shown, an ellipsis when some
// were left out.
namespace ConfirmationSummary {

struct Items
{
    QStringList shown;
    qsizetype leftOut = 0;

    bool operator==(const Items &) const = default;
};

[[nodiscard]] Items items(const QStringList &lines, qsizetype limit);
// The shown lines as the locale writes a list; with some left out, joined with ", " and
// followed by ", …".
[[nodiscard]] QString text(const QStringList &lines, qsizetype limit,
                           const QLocale &locale = QLocale());

} // namespace ConfirmationSummary

} // namespace zoradur
