pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Hands the answers to new apps of one profile to the automatic decider: the switch and the
// goal belong to the profile; the model, the key and the answers given are shared.
ColumnLayout {
    id: root

    required property ApprovalContext context
    required property string profileID

    Layout.fillWidth: true
    spacing: 0

    SettingsAnchorModifier {
        anchor: "decideforme"

        DecideForMeModel {
            id: card
            context: root.context
            profileID: root.profileID
        }

        Component.onDestruction: card.disappear()

        SettingsGroup {
            title: qsTr("Decide for me with AI")

            SettingsRow {
                id: switchRow
                title: card.switchTitle
                detail: card.switchDetail
                divider: true

                ZoradurSwitch {
                    id: decideSwitch
                    showsLabel: false
                    text: qsTr("Decide for me")
                    enabled: card.switchEnabled
                    checked: card.autoDecides
                    onToggled: {
                        card.autoDecides = checked;
                        checked = Qt.binding(() => card.autoDecides);
                    }
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.topMargin: 14
                Layout.bottomMargin: 16
                spacing: 10

                SettingsAnchorModifier {
                    anchor: "profilegoal"

                    Text {
                        text: qsTr("Your goal")
                        textFormat: Text.PlainText
                        color: Theme.primaryText
                        font: Theme.font(12.5, Font.Medium)
                    }
                }

                TextArea {
                    id: goalField
                    Layout.fillWidth: true
                    Layout.minimumHeight: 3 * 17 + 20
                    Layout.maximumHeight: 6 * 17 + 20
                    text: card.goal
                    wrapMode: TextEdit.Wrap
                    padding: 10
                    color: Theme.primaryText
                    placeholderTextColor: Theme.secondaryText
                    font: Theme.font(12.5)
                    placeholderText: qsTr("What matters on this profile? Such as: I’m on expensive mobile data; keep Codex and your messages working.")
                    Accessible.name: qsTr("Your goal")
                    onTextChanged: card.goal = text
                    background: Rectangle {
                        radius: 9
                        color: Theme.alpha(Theme.black, 0.16)
                        border.width: 1
                        border.color: Theme.alpha(Theme.white, 0.07)
                    }
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 6

                    Text {
                        text: qsTr("Start from")
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font: Theme.font(11)
                        height: 22
                        verticalAlignment: Text.AlignVCenter
                    }

                    Repeater {
                        model: card.presets

                        delegate: ZoradurActionButton {
                            id: preset

                            required property int index
                            required property string title
                            required property string detail

                            text: preset.title
                            tint: Theme.primaryText
                            verticalPadding: 3
                            horizontalPadding: 9
                            font: Theme.font(11)
                            HoverTip.text: preset.detail
                            onClicked: card.applyPreset(preset.index)
                            background: Rectangle {
                                radius: height / 2
                                color: Theme.alpha(Theme.white, preset.hovered ? 0.1 : 0.06)
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                implicitHeight: 1
                color: Theme.alpha(Theme.white, 0.05)
            }

            SettingsRow {
                title: qsTr("Decided by")
                detail: card.providerDetail
                divider: card.showsLog

                ZoradurActionButton {
                    id: keyButton
                    visible: card.showsKeyButton
                    enabled: !card.keyPending
                    busy: card.keyPending
                    text: card.keyButtonTitle
                    filled: true
                    onClicked: card.openKeyEditor()
                }

                ZoradurPicker {
                    title: qsTr("Decided by")
                    label: false
                    selection: card.provider
                    options: card.providerOptions
                    onActivated: value => card.provider = Number(value)
                }
            }

            SettingsRow {
                visible: card.showsLog
                title: qsTr("Decided for you")
                detail: card.logSummary

                ZoradurActionButton {
                    id: review
                    text: qsTr("Review…")
                    filled: true
                    onClicked: answers.open()

                    Popup {
                        id: answers
                        y: -implicitHeight - 6
                        x: review.width - implicitWidth
                        padding: 0
                        background: ZoradurMenuShade {
                            tintOpacity: 0.42
                        }

                        DecidedForYouList {
                            card: card
                        }
                    }
                }
            }
        }

        Popup {
            visible: card.editingKey
            parent: decideSwitch
            y: -implicitHeight - 6
            x: decideSwitch.width - implicitWidth
            padding: 14
            width: 330
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
            onClosed: card.editingKey = false
            background: ZoradurMenuShade {
                tintOpacity: 0.42
            }

            ColumnLayout {
                width: 300
                spacing: 10

                Text {
                    text: qsTr("Your OpenRouter key")
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(13, Font.DemiBold)
                }

                ZoradurTextField {
                    Layout.preferredWidth: 300
                    text: card.draftKey
                    echoMode: TextInput.Password
                    placeholderText: "sk-or-…"
                    Accessible.name: qsTr("Your OpenRouter key")
                    onTextEdited: card.draftKey = text
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("One key for Jev and GPT-6 Luna, shared by every profile. A decision costs a fraction of a cent. Saved in this computer’s keychain, never in a settings file.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font: Theme.font(11)
                }

                RowLayout {
                    Layout.fillWidth: true

                    ZoradurActionButton {
                        visible: card.hasKey
                        text: qsTr("Remove key")
                        onClicked: card.removeKey()
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    ZoradurProminentButton {
                        text: qsTr("Save")
                        enabled: card.draftKey.length > 0
                        onClicked: card.saveKey()
                    }
                }
            }
        }
    }
}
