pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The settings row of the command-line tool: which `zoradur` command is installed, and the
// button that installs it or points it at the app's copy. Empty when the app has no copy.
Item {
    id: root

    // Navigation requests for this anchor scroll the settings to the row.
    readonly property string settingsAnchor: "cli"
    readonly property CommandLineToolRowModel model: rowModel

    CommandLineToolRowModel {
        id: rowModel
        link: Services.commandLineLink
    }

    visible: rowModel.shown
    implicitWidth: rowModel.shown ? row.implicitWidth + 32 : 0
    implicitHeight: rowModel.shown ? row.implicitHeight + 20 : 0
    Accessible.role: Accessible.Grouping
    Accessible.name: title.text

    // Checked again each time the row is shown.
    Component.onCompleted: {
        if (root.visible)
            rowModel.check();
    }
    onVisibleChanged: {
        if (root.visible)
            rowModel.check();
    }

    RowLayout {
        id: row

        visible: rowModel.shown
        anchors.fill: parent
        anchors.leftMargin: 16
        anchors.rightMargin: 16
        anchors.topMargin: 10
        anchors.bottomMargin: 10
        spacing: 10

        IconTile {
            Layout.alignment: Qt.AlignTop
            symbol: "terminal"
            tint: Theme.accent
            size: 26
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                id: title
                Layout.fillWidth: true
                //: Settings row: the zoradur command in Terminal
                text: qsTr("Command-line tool")
                color: Theme.primaryText
                font: Theme.font(13)
            }

            Text {
                Layout.fillWidth: true
                text: rowModel.detail
                color: Theme.secondaryText
                font: Theme.font(11)
                wrapMode: Text.Wrap
            }
        }

        Spinner {
            Layout.alignment: Qt.AlignVCenter
            visible: rowModel.showsProgress
        }

        ZoradurActionButton {
            Layout.alignment: Qt.AlignVCenter
            visible: rowModel.buttonText.length > 0
            text: rowModel.buttonText
            Accessible.name: rowModel.buttonText
            onClicked: rowModel.install()
        }
    }
}
