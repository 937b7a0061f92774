#include "ReadingWidths.h"

#include "MenuBarReading.h"
#include "Theme.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ReadingWidths::ReadingWidths(Measure measure)
    : m_measure(std::move(measure))
{
    if (!m_measure) {
        m_measure = [](Font which, const QString &text) {
            return QFontMetricsF(font(which)).horizontalAdvance(text);
        };
    }
}

QFont ReadingWidths::font(Font font)
{
    // The body font writes its digits at one width, as the value column needs.
    return font == Font::label ? Theme::makeFont(8, QFont::Medium)
                               : Theme::makeFont(10, QFont::Medium);
}

double ReadingWidths::measured(Font font, const QString &text)
{
    const QString key = (font == Font::label ? u"1:"_s : u"2:"_s) + text;
    if (const auto found = m_texts.constFind(key); found != m_texts.cend())
        return *found;
    const double width = m_measure(font, text);
    if (m_texts.size() > textCacheLimit)
        m_texts.clear();
    m_texts.insert(key, width);
    return width;
}

double ReadingWidths::width(const QString &label, const QString &value)
{
    const double widest =
        std::max({measured(Font::label, label), measured(Font::value, value),
                  measured(Font::value, MenuBarReadingText::widthTemplate(label, value)),
                  m_columns.value(label, 0.0)});
    const double column = std::ceil(widest);
    m_columns.insert(label, column);
    return column;
}

} // namespace zoradur
