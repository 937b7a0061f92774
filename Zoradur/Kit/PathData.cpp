#include "PathData.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString number(double value)
{
    // Enough digits for sub-pixel placement without drowning the string.
    return QString::number(value, 'f', 3);
}

} // namespace

QString svgPathData(const QPainterPath &path)
{
    QString data;
    for (int i = 0; i < path.elementCount(); ++i) {
        const QPainterPath::Element element = path.elementAt(i);
        switch (element.type) {
        case QPainterPath::MoveToElement:
            data += u'M' + number(element.x) + u' ' + number(element.y) + u' ';
            break;
        case QPainterPath::LineToElement:
            data += u'L' + number(element.x) + u' ' + number(element.y) + u' ';
            break;
        case QPainterPath::CurveToElement: {
            const QPainterPath::Element second = path.elementAt(i + 1);
            const QPainterPath::Element end = path.elementAt(i + 2);
            data += u'C' + number(element.x) + u' ' + number(element.y) + u' ' + number(second.x)
                + u' ' + number(second.y) + u' ' + number(end.x) + u' ' + number(end.y) + u' ';
            i += 2;
            break;
        }
        case QPainterPath::CurveToDataElement:
            break;
        }
    }
    return data.trimmed();
}

QString svgPathData(const QList<QRectF> &rectangles)
{
    QPainterPath path;
    for (const QRectF &rectangle : rectangles)
        path.addRect(rectangle);
    return svgPathData(path);
}

} // namespace zoradur
