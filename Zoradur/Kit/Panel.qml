import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// The quiet rounded container of a section. In a layout it takes the full width offered and
// keeps its content at the leading edge.
Pane {
    id: root

    padding: 12
    Layout.fillWidth: true

    background: Rectangle {
        radius: 9
        color: Theme.alpha(Theme.white, 0.035)
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.055)
    }
}
