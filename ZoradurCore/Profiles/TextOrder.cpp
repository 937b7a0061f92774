#include "TextOrder.h"

#include <algorithm>

namespace zoradur::TextOrder {

bool less(const QString &a, const QString &b)
{
    // Code units compare as scalars except where a surrogate meets a unit above it.
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        const char16_t x = a.at(i).unicode();
        const char16_t y = b.at(i).unicode();
        if (x == y)
            continue;
        const bool xSurrogate = QChar::isSurrogate(x);
        const bool ySurrogate = QChar::isSurrogate(y);
        if (xSurrogate != ySurrogate)
            return ySurrogate;
        return x < y;
    }
    return a.size() < b.size();
}

bool composedLess(const QString &a, const QString &b)
{
    return less(a.normalized(QString::NormalizationForm_C),
                b.normalized(QString::NormalizationForm_C));
}

QList<QString> sorted(QList<QString> texts)
{
    std::stable_sort(texts.begin(), texts.end(), less);
    return texts;
}

} // namespace zoradur::TextOrder
