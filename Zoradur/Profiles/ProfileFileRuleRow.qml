import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One rule of a profile file: its icon, a name the person recognises, what it covers, and
// Allow or Block.
Item {
    id: root

    required property string name
    required property string detail
    required property string glyphKind
    required property string glyph
    required property bool allow
    required property bool last

    implicitHeight: Math.max(34, row.implicitHeight + 12)
    Accessible.role: Accessible.StaticText
    Accessible.name: root.name + (root.detail.length > 0 ? ", " + root.detail : "") + ", "
                     + (root.allow ? qsTr("Allow") : qsTr("Block"))

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 10
        anchors.rightMargin: 10
        anchors.topMargin: 6
        anchors.bottomMargin: 6
        spacing: 10

        Item {
            implicitWidth: 20
            implicitHeight: 20
            Accessible.ignored: true

            AppIcon {
                id: appIcon
                visible: root.glyphKind === "bundle"
                anchors.fill: parent
                name: root.glyph
            }

            Rectangle {
                visible: root.glyphKind !== "bundle"
                anchors.fill: parent
                radius: 5
                color: Theme.alpha(Theme.white, 0.06)

                SymbolImage {
                    anchors.centerIn: parent
                    symbol: root.glyph
                    pointSize: 11
                    color: Theme.secondaryText
                }
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            Text {
                Layout.fillWidth: true
                text: root.name
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.primaryText
                font: Theme.font(12)
            }

            Text {
                visible: root.detail.length > 0 && root.detail !== root.name
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: Theme.secondaryText
                font: Theme.font(10.5)
            }
        }

        Row {
            spacing: 5

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: root.allow ? "globe" : "lock.fill"
                pointSize: 10
                color: root.allow ? Theme.green : Theme.red
                Accessible.ignored: true
            }

            Text {
                text: root.allow ? qsTr("Allow") : qsTr("Block")
                textFormat: Text.PlainText
                color: root.allow ? Theme.green : Theme.red
                font: Theme.font(11, Font.DemiBold)
            }
        }
    }

    Rectangle {
        visible: !root.last
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        anchors.leftMargin: 40
        height: 1
        color: Theme.alpha(Theme.white, 0.05)
        Accessible.ignored: true
    }
}
