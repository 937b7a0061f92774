pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// A profile someone sent: its name (renamable), its options, every rule it carries, and adding
// it as a new profile of the person's own, which never switches to it.
ColumnLayout {
    id: root

    required property ProfileFilePreviewModel preview

    signal close

    implicitWidth: 460 - 44
    spacing: 0
    focus: true
    Keys.onReturnPressed: root.add()
    Keys.onEscapePressed: root.close()

    function add() {
        if (root.preview.canAdd && root.preview.add())
            root.close();
    }

    Text {
        text: qsTr("Add a shared profile")
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(11, Font.Medium)
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 10
        spacing: 12

        IconTile {
            Layout.alignment: Qt.AlignTop
            symbol: root.preview.symbol
            tint: Theme.accent
            size: 36
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            RowLayout {
                visible: !root.preview.renaming
                Layout.minimumHeight: 26
                spacing: 2

                Text {
                    text: root.preview.displayName
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(17, Font.Bold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text

                    TapHandler {
                        onDoubleTapped: root.preview.beginRenaming()
                    }
                }

                ZoradurActionButton {
                    iconOnly: true
                    symbol: "pencil"
                    symbolSize: 11
                    HoverTip.text: qsTr("Rename")
                    Accessible.name: qsTr("Rename")
                    onClicked: root.preview.beginRenaming()
                }
            }

            TextField {
                id: nameField
                visible: root.preview.renaming
                Layout.fillWidth: true
                Layout.minimumHeight: 26
                text: root.preview.name
                placeholderText: qsTr("Name")
                color: Theme.primaryText
                placeholderTextColor: Theme.secondaryText
                font: Theme.font(17, Font.Bold)
                Accessible.name: qsTr("Name")
                onVisibleChanged: {
                    if (visible)
                        nameField.forceActiveFocus();
                }
                onTextEdited: root.preview.name = text
                onAccepted: root.preview.finishRenaming()
                onActiveFocusChanged: {
                    if (!activeFocus)
                        root.preview.finishRenaming();
                }
                Keys.onEscapePressed: root.preview.cancelRenaming()
                background: Rectangle {
                    radius: 6
                    color: Theme.alpha(Theme.white, 0.04)
                    border.width: 1
                    border.color: Theme.alpha(Theme.accent, 0.5)
                }
            }

            Text {
                Layout.fillWidth: true
                text: root.preview.summary
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }
    }

    Text {
        visible: text.length > 0
        Layout.fillWidth: true
        Layout.leftMargin: 48
        Layout.topMargin: 6
        text: root.preview.nameNote
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: root.preview.nameNoteIsProblem ? Theme.red : Theme.secondaryText
        font: Theme.font(11)
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.topMargin: 18
        spacing: 6

        RowLayout {
            Layout.fillWidth: true

            Text {
                text: qsTr("App and site rules")
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Item {
                Layout.fillWidth: true
                Layout.minimumWidth: 8
            }

            Text {
                text: root.preview.counts
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5)
            }
        }

        Text {
            visible: root.preview.rules.count === 0
            text: qsTr("Apps without a saved rule follow the profile’s default.")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
        }

        Rectangle {
            visible: root.preview.rules.count > 0
            Layout.fillWidth: true
            implicitHeight: root.preview.rules.count > 6 ? 232 : rulesList.contentHeight + 4
            radius: 9
            color: Theme.alpha(Theme.white, 0.035)
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.055)
            clip: true

            ListView {
                id: rulesList
                anchors.fill: parent
                anchors.topMargin: 2
                anchors.bottomMargin: 2
                interactive: root.preview.rules.count > 6
                model: root.preview.rules
                ScrollBar.vertical: ZoradurScrollBar {
                    policy: root.preview.rules.count > 6 ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                }

                delegate: ProfileFileRuleRow {
                    width: ListView.view.width
                }
            }
        }
    }

    Text {
        visible: root.preview.failure.length > 0
        Layout.fillWidth: true
        Layout.topMargin: 12
        text: root.preview.failure
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.red
        font: Theme.font(11)
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 18
        spacing: 10

        Text {
            Layout.fillWidth: true
            text: qsTr("You can switch to this profile after adding it.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            color: Theme.secondaryText
            font: Theme.font(11)
        }

        ZoradurActionButton {
            text: qsTr("Cancel")
            onClicked: root.close()
        }

        ZoradurProminentButton {
            text: qsTr("Add profile")
            enabled: root.preview.canAdd
            onClicked: root.add()
        }
    }
}
