#include "TextMatch.h"

namespace zoradur::TextMatch {

QString folded(QStringView text)
{
    const QString decomposed = text.toString().normalized(QString::NormalizationForm_KD);
    QString result;
    result.reserve(decomposed.size());
    for (const QChar c : decomposed) {
        const QChar::Category category = c.category();
        if (category == QChar::Mark_NonSpacing || category == QChar::Mark_SpacingCombining
            || category == QChar::Mark_Enclosing)
            continue;
        result.append(c);
    }
    return result.toCaseFolded();
}

bool contains(QStringView text, QStringView part)
{
    return folded(text).contains(folded(part));
}

bool equals(QStringView a, QStringView b)
{
    return folded(a) == folded(b);
}

namespace {

QStringView digitRun(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && text.at(end).isDigit())
        ++end;
    return text.mid(from, end - from);
}

} // namespace

// Qt's collator cannot be relied on for the numeric part under every locale build, so digit
// runs are compared here.
int finderCompare(QStringView a, QStringView b)
{
    qsizetype i = 0;
    qsizetype j = 0;
    while (i < a.size() && j < b.size()) {
        if (a.at(i).isDigit() && b.at(j).isDigit()) {
            QStringView left = digitRun(a, i);
            QStringView right = digitRun(b, j);
            i += left.size();
            j += right.size();
            while (left.size() > 1 && left.front() == u'0')
                left = left.mid(1);
            while (right.size() > 1 && right.front() == u'0')
                right = right.mid(1);
            if (left.size() != right.size())
                return left.size() < right.size() ? -1 : 1;
            if (const int order = left.compare(right); order != 0)
                return order;
            continue;
        }
        const int order = QStringView(a.mid(i, 1)).compare(b.mid(j, 1), Qt::CaseInsensitive);
        if (order != 0)
            return order;
        ++i;
        ++j;
    }
    return int(a.size() - i > 0) - int(b.size() - j > 0);
}

} // namespace zoradur::TextMatch
