pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Zoradur
import Zoradur.Kit

// Creates a profile or edits one: name and symbol, new apps, VPN, the apps and sites it allows
// or blocks from the start, and the networks that switch to it. Nothing is written until Save.
Popup {
    id: root

    required property ApprovalContext context
    property string profileID: ""
    property bool confirmRemove: false

    parent: T.Overlay.overlay
    anchors.centerIn: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 22
    width: 500
    onAboutToShow: editor.load()

    ProfileEditorSheetModel {
        id: editor
        context: root.context
        profileID: root.profileID
    }

    function save() {
        if (editor.save())
            root.close();
    }

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.black, 0.45)
    }

    background: Rectangle {
        radius: 12
        color: Theme.tipBackground
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.08)
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 18
        Keys.onEscapePressed: root.close()

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 12

            Text {
                text: editor.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(18, Font.Bold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: 8

                ProfileSymbolButton {
                    symbol: editor.symbol
                    onPicked: symbol => editor.symbol = symbol
                }

                ZoradurTextField {
                    Layout.fillWidth: true
                    text: editor.name
                    placeholderText: editor.namePlaceholder
                    Accessible.name: qsTr("Name")
                    onTextEdited: editor.name = text
                    onAccepted: root.save()
                }
            }
        }

        ScrollView {
            Layout.fillWidth: true
            Layout.preferredHeight: Math.min(sections.implicitHeight,
                                             Math.min(610, (root.parent ? root.parent.height : 800) - 200))
            contentWidth: availableWidth
            clip: true

            ColumnLayout {
                id: sections
                width: parent.width
                spacing: 18

                ProfileEditorOptions {
                    editor: editor
                }

                ProfileEditorRules {
                    visible: editor.hasRules
                    editor: editor
                }

                SettingsGroup {
                    title: qsTr("Networks")
                    footer: editor.networksFooter

                    ProfileEditorNetworks {
                        editor: editor
                    }
                }

                Text {
                    visible: editor.error.length > 0
                    Layout.fillWidth: true
                    Layout.leftMargin: 4
                    Layout.rightMargin: 4
                    text: editor.error
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.red
                    font: Theme.font(11)
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true

            ZoradurActionButton {
                visible: editor.removable
                text: qsTr("Remove profile…")
                tint: Theme.red
                onClicked: root.confirmRemove = true
            }

            Item {
                Layout.fillWidth: true
            }

            ZoradurActionButton {
                text: qsTr("Cancel")
                onClicked: root.close()
            }

            ZoradurProminentButton {
                text: editor.primaryTitle
                onClicked: root.save()
            }
        }
    }

    Sheet {
        shown: root.confirmRemove
        title: qsTr("Remove %1?").arg(editor.editedTitle)
        defaultButton: qsTr("Remove")
        cancelButton: qsTr("Cancel")
        onAccepted: {
            root.confirmRemove = false;
            if (editor.remove())
                root.close();
        }
        onCancelled: root.confirmRemove = false

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 320
            text: qsTr("Its rules and schedules go too. This can’t be undone.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }
}
