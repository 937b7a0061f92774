import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The shown profile's header: its symbol, its name edited in place (every edit ends in a
// commit), "In use" or "Use now", and the menu with export and removal.
RowLayout {
    id: root

    required property ProfileSettingsSectionModel section

    signal removeRequested

    Layout.fillWidth: true
    Layout.leftMargin: 16
    Layout.rightMargin: 16
    Layout.topMargin: 14
    Layout.bottomMargin: 14
    spacing: 10

    ProfileSymbolButton {
        symbol: root.section.symbol
        onPicked: symbol => root.section.pickSymbol(symbol)
    }

    TextField {
        id: nameField
        Layout.fillWidth: true
        text: root.section.name
        placeholderText: root.section.namePlaceholder
        color: Theme.primaryText
        placeholderTextColor: Theme.secondaryText
        font: Theme.font(15, Font.DemiBold)
        background: null
        HoverTip.text: qsTr("Click to rename")
        Accessible.name: qsTr("Name")
        onTextEdited: root.section.name = text
        onActiveFocusChanged: root.section.renaming = activeFocus
        onAccepted: nameField.focus = false
    }

    Rectangle {
        visible: root.section.inUse
        implicitWidth: badge.implicitWidth + 18
        implicitHeight: badge.implicitHeight + 8
        radius: height / 2
        color: Theme.alpha(Theme.green, 0.12)

        Row {
            id: badge
            anchors.centerIn: parent
            spacing: 5

            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 6
                height: 6
                radius: 3
                color: Theme.green
            }

            Text {
                text: qsTr("In use")
                textFormat: Text.PlainText
                color: Theme.green
                font: Theme.font(11.5, Font.Medium)
            }
        }
    }

    ZoradurProminentButton {
        visible: !root.section.inUse
        text: qsTr("Use now")
        onClicked: root.section.useNow()
    }

    ZoradurActionButton {
        id: more
        visible: root.section.keepsRules
        iconOnly: true
        symbol: "ellipsis"
        Accessible.name: qsTr("More")
        onClicked: menu.popup(more, 0, more.height)

        ZoradurMenu {
            id: menu
            MenuItem {
                text: qsTr("Export as a file…")
                onTriggered: root.section.exportProfile(
                                 Services.chooseProfileSaveLocation(root.section.exportFileName()))
            }
            MenuSeparator {
                visible: root.section.removable
            }
            MenuItem {
                visible: root.section.removable
                height: visible ? implicitHeight : 0
                text: qsTr("Remove profile…")
                onTriggered: root.removeRequested()
            }
        }
    }
}
