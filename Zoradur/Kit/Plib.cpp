#include "Plib.h"

#include "PathData.h"
#include "PlibGeometry.h"
#include "Theme.h"

#include <QCoreApplication>

namespace zoradur {

Plib::Plib(QObject *parent)
    : QObject(parent)
{ }

Plib::Mood Plib::mood(Health health)
{
    switch (health) {
    case Health::Good:
        return {QCoreApplication::translate("PlibFace", "Healthy"), Theme::blue(), false};
    case Health::Degraded:
        return {QCoreApplication::translate("PlibFace", "Unstable"), Theme::accent(), false};
    case Health::Poor:
        return {QCoreApplication::translate("PlibFace", "Poor connection"), Theme::red(), true};
    case Health::Absent:
    case Health::Unknown:
        break;
    }
    return {QCoreApplication::translate("PlibFace", "Checking"), Theme::accent(), false};
}

QString Plib::moodLabel(int health)
{
    return mood(static_cast<Health>(health)).label;
}

QColor Plib::headColor(int health)
{
    return mood(static_cast<Health>(health)).head;
}

bool Plib::frowns(int health)
{
    return mood(static_cast<Health>(health)).frown;
}

QString Plib::headPath(double width, double height)
{
    return svgPathData(PlibGeometry::head({width, height}));
}

QString Plib::eyesPath(double width, double height)
{
    return svgPathData(PlibGeometry::eyes({width, height}));
}

QString Plib::mouthPath(double width, double height, bool frown)
{
    return svgPathData(PlibGeometry::mouth({width, height}, frown));
}

double Plib::mouthWidth(double width, double height)
{
    return PlibGeometry::mouthWidth({width, height});
}

QString Plib::shapePath(double width, double height)
{
    return svgPathData(PlibGeometry::shapePath(QRectF(0, 0, width, height)));
}

} // namespace zoradur
