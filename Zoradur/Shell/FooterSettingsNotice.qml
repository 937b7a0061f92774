import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The footer's line while settings changes are not being saved: why, in amber, until saving
// works again. It takes the footer's free width, and stays empty while all is well.
Item {
    id: root

    readonly property string reason: Services.settingsNotSaved

    implicitHeight: line.implicitHeight

    RowLayout {
        id: line

        visible: root.reason.length > 0
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: 8
        spacing: 5

        SymbolImage {
            symbol: "exclamationmark.triangle.fill"
            pointSize: 10
            color: Theme.amber
        }

        Text {
            Layout.fillWidth: true
            text: root.reason
            textFormat: Text.PlainText
            elide: Text.ElideRight
            maximumLineCount: 1
            color: Theme.amber
            font: Theme.font(11)
            HoverTip.text: root.reason
            Accessible.role: Accessible.StaticText
            Accessible.name: root.reason
        }
    }
}
