import QtQuick
import Zoradur
import Zoradur.Kit

// Holds a chart's drawing and turns it around in right-to-left locales, so time and bars run
// from the leading edge as the text around them does.
Item {
    id: mirror

    transform: Scale {
        origin.x: mirror.width / 2
        xScale: Qt.locale().textDirection === Qt.RightToLeft ? -1 : 1
    }
}
