#pragma once

#include <QFont>
#include <QHash>
#include <QString>

#include <functional>

namespace zoradur {

// The column widths of the menu-bar readings. A column is as wide as the widest of its label,
// its value and the value's width template, and never narrower than it was before while the
// app runs, so the item does not jitter as rates rise and fall. Measured texts are cached, up
// to a bound; the cache is emptied whole when it passes it. Main thread only.
class ReadingWidths
{
public:
    enum class Font { label, value };
    using Measure = std::function<double(Font font, const QString &text)>;

    static constexpr qsizetype textCacheLimit = 512;

    // Measures with the readings' fonts when no measure is given.
    explicit ReadingWidths(Measure measure = {});

    // The label font: 8 points, medium; the value font: 10 points, medium, with tabular digits.
    [[nodiscard]] static QFont font(Font font);

    // The column width of a reading in whole points.
    double width(const QString &label, const QString &value);

    qsizetype cachedTexts() const { return m_texts.size(); }

private:
    double measured(Font font, const QString &text);

    Measure m_measure;
    QHash<QString, double> m_texts;
    QHash<QString, double> m_columns;
};

} // namespace zoradur
