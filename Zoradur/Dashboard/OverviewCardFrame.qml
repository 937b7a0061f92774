import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The frame the Overview cards share, so the grid stays even: a panel with 14 points of
// padding around a column 104 points high, as wide as its cell, its items at the leading edge
// with no spacing between them.
Panel {
    id: frame

    default property alias content: column.data

    padding: 14
    contentHeight: 104
    implicitWidth: 220

    ColumnLayout {
        id: column
        anchors.fill: parent
        spacing: 0
    }
}
