#pragma once

#include <QList>
#include <QString>

namespace zoradur {

// One piece of a traffic figure: a verbatim run of text, or an up or down arrow.
struct ArrowRun
{
    enum class Kind { text, up, down };

    Kind kind = Kind::text;
    QString text;

    bool operator==(const ArrowRun &) const = default;
};

// Splits a figure at every "↑" and "↓" (whole characters; arrows of other shapes stay in the
// text). The result alternates text runs and arrows and always starts and ends with a text run,
// which may be empty; nothing is trimmed.
QList<ArrowRun> arrowRuns(const QString &text);

// The figure as rich text: runs escaped and kept exactly as written (spaces included), muted
// runs regular weight in the secondary colour, arrows 9 points semibold in the upload or
// download colour.
QString arrowRichText(const QString &text, bool muted);

} // namespace zoradur
