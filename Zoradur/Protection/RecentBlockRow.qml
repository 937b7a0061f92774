import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One app in the recent blocks: its icon and name, why its latest connection was blocked and
// when, and an hour's allowance when one can help.
Item {
    id: root

    required property int index
    required property string title
    required property string detail
    required property string symbol
    required property string path
    required property string when
    required property int action

    signal allow(int index)

    implicitHeight: line.implicitHeight + 10
    Accessible.role: Accessible.Grouping
    Accessible.name: root.title

    RowLayout {
        id: line
        anchors.fill: parent
        anchors.leftMargin: 6
        anchors.rightMargin: 6
        anchors.topMargin: 5
        anchors.bottomMargin: 5
        spacing: 9

        Item {
            visible: root.symbol.length > 0
            implicitWidth: 20
            implicitHeight: 20

            SymbolImage {
                anchors.centerIn: parent
                symbol: root.symbol
                pointSize: 12
                color: Theme.secondaryText
            }
        }

        AppIcon {
            visible: root.symbol.length === 0
            name: root.title
            path: root.path
        }

        ColumnLayout {
            id: texts
            Layout.fillWidth: true
            spacing: 1

            Text {
                Layout.fillWidth: true
                text: root.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(12, Font.Medium)
                elide: Text.ElideRight
                maximumLineCount: 1
            }

            // The reason and the time on one line when they fit, else the reason on up to two
            // lines with the time under it.
            Text {
                id: oneLine
                readonly property bool fits: implicitWidth <= texts.width
                Layout.fillWidth: true
                visible: oneLine.fits
                text: root.detail + " · " + root.when
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5)
                maximumLineCount: 1
            }

            Text {
                Layout.fillWidth: true
                visible: !oneLine.fits
                text: root.detail
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                elide: Text.ElideRight
                maximumLineCount: 2
                color: Theme.secondaryText
                font: Theme.font(10.5)
            }

            Text {
                Layout.fillWidth: true
                visible: !oneLine.fits
                text: root.when
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5)
                maximumLineCount: 1
            }
        }

        Item {
            Layout.minimumWidth: 6
        }

        SymbolLabel {
            visible: root.action === RecentBlocksModel.Allowed
            title: qsTr("Allowed for 1 hour")
            symbol: "checkmark"
            color: Theme.green
            font: Theme.font(10.5, Font.Medium)
        }

        ZoradurActionButton {
            visible: root.action === RecentBlocksModel.Allow
            text: qsTr("Allow for 1 hour")
            font: Theme.font(11, Font.Medium)
            verticalPadding: 2
            horizontalPadding: 7
            tint: Theme.green
            cornerRadius: 6
            iconBox: 24
            HoverTip.text: qsTr("Lets it connect for an hour. If that fixes it, allow it for good in Connections › Rules.")
            onClicked: root.allow(root.index)
        }
    }
}
