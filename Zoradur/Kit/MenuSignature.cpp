#include "MenuSignature.h"

#include <algorithm>
#include <array>

namespace zoradur {

namespace {

struct Step
{
    enum class Kind { move, line, curve };
    Kind kind;
    QPointF to;
    QPointF control1;
    QPointF control2;
};

using K = Step::Kind;

constexpr std::array<Step, 20> steps{{
    {K::move, {-72.68, -74.68}, {}, {}},
    {K::line, {-44.4, -46.4}, {}, {}},
    {K::curve, {-15.6, -36.8}, {-34.8, -36.8}, {-25.2, -34.4}},
    {K::curve, {-14.4, -52.4}, {-6, -39.2}, {-6, -50}},
    {K::curve, {-30, -38}, {-22.8, -54.8}, {-30, -48.8}},
    {K::curve, {-12, -27.92}, {-30, -28.4}, {-22, -27.92}},
    {K::line, {-1.52, -27.92}, {}, {}},
    {K::line, {3, -27.92}, {}, {}},
    {K::line, {-15, 13}, {}, {}},
    {K::curve, {-9.9, 20.65}, {-16.7, 18.95}, {-14.15, 21.16}},
    {K::curve, {14, -20.5}, {3.1, 17.65}, {3, -9.5}},
    {K::curve, {35.2, -20.5}, {20.36, -26.86}, {30.96, -27.92}},
    {K::curve, {27.78, 0.7}, {39.44, -13.08}, {34.14, -5.66}},
    {K::line, {11.52, 17.92}, {}, {}},
    {K::line, {22, 17.92}, {}, {}},
    {K::curve, {40, 28}, {32, 17.92}, {40, 18.4}},
    {K::curve, {24.4, 42.4}, {40, 38.8}, {32.8, 44.8}},
    {K::curve, {25.6, 26.8}, {16, 40}, {16, 29.2}},
    {K::curve, {54.4, 36.4}, {35.2, 24.4}, {44.8, 26.8}},
    {K::line, {82.68, 64.68}, {}, {}},
}};

} // namespace

QPainterPath loopedA1Path(const QRectF &rect)
{
    const double scale = std::min(rect.width(), rect.height()) / 110.0;
    const auto place = [&](QPointF design) {
        return QPointF(rect.center().x() + design.x() * scale,
                       rect.center().y() + design.y() * scale);
    };
    QPainterPath path;
    for (const Step &step : steps) {
        switch (step.kind) {
        case K::move:
            path.moveTo(place(step.to));
            break;
        case K::line:
            path.lineTo(place(step.to));
            break;
        case K::curve:
            path.cubicTo(place(step.control1), place(step.control2), place(step.to));
            break;
        }
    }
    return path;
}

} // namespace zoradur
