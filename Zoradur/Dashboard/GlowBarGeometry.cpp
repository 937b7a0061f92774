#include "GlowBarGeometry.h"

#include <algorithm>

namespace zoradur {

GlowBarGeometry::GlowBarGeometry(QObject *parent)
    : QObject(parent)
{
}

double GlowBarGeometry::fillWidth(double fraction, double width)
{
    return std::max(minimumFill, fraction < 1 ? fraction * width : width);
}

} // namespace zoradur
