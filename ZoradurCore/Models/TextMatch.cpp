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

} // namespace zoradur::TextMatch
