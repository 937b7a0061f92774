#include "Theme.h"

#include "ArrowText.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

struct Rgb
{
    double red;
    double green;
    double blue;
};

constexpr Rgb primaryTextRgb{0.93, 0.94, 0.99};
constexpr Rgb secondaryTextRgb{0.75, 0.77, 0.84};
constexpr Rgb accentRgb{0.69, 0.59, 0.98};
constexpr Rgb blueRgb{0.4, 0.7, 0.98};
constexpr Rgb redRgb{0.88, 0.52, 0.46};
constexpr Rgb greenRgb{0.42, 0.82, 0.58};
constexpr Rgb amberRgb{0.96, 0.76, 0.42};
constexpr Rgb inkRgb{0.065, 0.07, 0.115};
constexpr Rgb paperRgb{0.953, 0.953, 0.969};
constexpr Rgb deepVioletRgb{0.24, 0.18, 0.48};
constexpr Rgb windowGreyRgb{0.09, 0.09, 0.09};
constexpr Rgb prominentLabelRgb{0.043, 0.043, 0.063};
constexpr Rgb prominentHoverRgb{0.851, 0.816, 1.0};
constexpr Rgb tipBackgroundRgb{0.13, 0.13, 0.18};
constexpr Rgb splitFilledLabelRgb{0.03, 0.2, 0.16};

QColor make(Rgb rgb)
{
    return Theme::makeColor(rgb.red, rgb.green, rgb.blue);
}

// Point sizes are given in scene pixels; Qt turns a point size into pixels with the
// screen's logical DPI, so the size is converted back through it.
double pixelsToPoints(double pixels)
{
    double dpi = 96.0;
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        dpi = screen->logicalDotsPerInchY();
    return pixels * 72.0 / (dpi > 0 ? dpi : 96.0);
}

} // namespace

Theme::Theme(QObject *parent)
    : QObject(parent)
{ }

QColor Theme::makeColor(double red, double green, double blue)
{
    return QColor::fromRgbF(static_cast<float>(red), static_cast<float>(green),
                            static_cast<float>(blue), 1.0f);
}

QColor Theme::primaryText()
{
    return make(primaryTextRgb);
}
QColor Theme::secondaryText()
{
    return make(secondaryTextRgb);
}
QColor Theme::accent()
{
    return make(accentRgb);
}
QColor Theme::blue()
{
    return make(blueRgb);
}
QColor Theme::red()
{
    return make(redRgb);
}
QColor Theme::green()
{
    return make(greenRgb);
}
QColor Theme::amber()
{
    return make(amberRgb);
}
QColor Theme::ink()
{
    return make(inkRgb);
}
QColor Theme::paper()
{
    return make(paperRgb);
}
QColor Theme::deepViolet()
{
    return make(deepVioletRgb);
}
QColor Theme::windowGrey()
{
    return make(windowGreyRgb);
}
QColor Theme::prominentLabel()
{
    return make(prominentLabelRgb);
}
QColor Theme::prominentHover()
{
    return make(prominentHoverRgb);
}
QColor Theme::tipBackground()
{
    return make(tipBackgroundRgb);
}
QColor Theme::splitFilledLabel()
{
    return make(splitFilledLabelRgb);
}

// Noto Sans (Debian's fonts-noto-core) has tabular digits by default, so figures line up
// without a feature switch, and renders the same on every machine that runs the tests.
QString Theme::fontFamily()
{
    return u"Noto Sans"_s;
}

QString Theme::monospacedFamily()
{
    return u"DejaVu Sans Mono"_s;
}

QFont Theme::makeFont(double size, int weight)
{
    QFont font(fontFamily());
    font.setPointSizeF(pixelsToPoints(size));
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setHintingPreference(QFont::PreferVerticalHinting);
    return font;
}

QFont Theme::bodyFont()
{
    return makeFont(11.5, QFont::Medium);
}

QColor Theme::alpha(const QColor &color, double opacity)
{
    QColor result = color;
    result.setAlphaF(static_cast<float>(std::clamp(color.alphaF() * opacity, 0.0, 1.0)));
    return result;
}

QColor Theme::brightened(const QColor &color, double amount)
{
    const auto lift = [amount](float component) {
        return static_cast<float>(std::clamp(component + amount, 0.0, 1.0));
    };
    return QColor::fromRgbF(lift(color.redF()), lift(color.greenF()), lift(color.blueF()),
                            color.alphaF());
}

QFont Theme::font(double size, int weight)
{
    return makeFont(size, weight);
}

QFont Theme::monospacedFont(double size, int weight, double letterSpacing)
{
    QFont font = makeFont(size, weight);
    font.setFamily(monospacedFamily());
    if (letterSpacing != 0)
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QString Theme::textWithArrows(const QString &text, bool muted)
{
    return arrowRichText(text, muted);
}

} // namespace zoradur
