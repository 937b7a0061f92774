pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// A small button that shows the chosen app or process and opens a searchable list of the apps
// using the network to choose another, or none. The caller keeps the choice: it binds
// `selection` (an app's id, empty for none) and follows its changes.
ZoradurActionButton {
    id: root

    required property AppListContext context
    required property string noneTitle
    property string selection: ""
    property bool open: false
    readonly property bool hasSelection: chooser.selectedName.length > 0

    horizontalPadding: 10
    verticalPadding: 6
    cornerRadius: 7
    tint: Theme.primaryText
    font: Theme.font(11, Font.Medium)
    Accessible.name: qsTr("App: %1").arg(root.hasSelection ? chooser.selectedName : root.noneTitle)
    onClicked: root.open = !root.open

    AppChooserModel {
        id: chooser
        context: root.context
        selection: root.selection
    }

    background: Rectangle {
        radius: 7
        color: Theme.alpha(Theme.white, root.hovered ? 0.09 : 0.065)
    }

    contentItem: Row {
        spacing: 6

        Item {
            anchors.verticalCenter: parent.verticalCenter
            visible: root.hasSelection
            width: 16
            height: 16

            AppIcon {
                anchors.centerIn: parent
                scale: 0.75
                name: chooser.selectedName
                path: chooser.selectedIconPath
            }
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: root.hasSelection ? chooser.selectedName : root.noneTitle
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: root.font
        }

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: "chevron.up.chevron.down"
            pointSize: 8
            color: Theme.secondaryText
        }
    }

    // Placed by the button itself, not by the room its label items take. The list exists
    // only while open, so each opening starts with an empty search.
    MenuPopover {
        parent: root
        visible: root.open
        x: 0
        focus: true
        onClosed: root.open = false

        Repeater {
            model: root.open ? 1 : 0

            delegate: AppChooserList {
                context: root.context
                selection: root.selection
                noneTitle: root.noneTitle
                onChosen: id => {
                    root.selection = id;
                    root.open = false;
                }
            }
        }
    }
}
