import QtQuick
import QtQuick.Window
import Zoradur.Kit

// The one window every hover tip of the application is drawn in. It never takes focus and
// lets every click through to what lies below.
Window {
    id: root

    property string text
    property real textWidth: 0

    flags: Qt.ToolTip | Qt.FramelessWindowHint | Qt.WindowTransparentForInput
           | Qt.WindowDoesNotAcceptFocus | Qt.WindowStaysOnTopHint
    color: Theme.clear
    width: card.implicitWidth
    height: card.implicitHeight

    TipContentView {
        id: card
        anchors.fill: parent
        text: root.text
        textWidth: root.textWidth
    }
}
