pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// When several apps wait in a profile that asks about new apps and has no goal: three
// ready-made goals, one in the person's own words, "Skip", and "Use your own key…" while no
// decision source can answer.
ColumnLayout {
    id: root

    required property ApprovalsViewModel approvals

    spacing: 12

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 3

        Text {
            Layout.fillWidth: true
            text: root.approvals.goalHeading
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.primaryText
            font: Theme.font(14, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            Layout.fillWidth: true
            text: root.approvals.goalDetail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: root.approvals.presets

            ZoradurActionButton {
                id: preset

                required property int index
                required property string symbol
                required property string title
                required property string detail

                Layout.fillWidth: true
                tint: Theme.primaryText
                verticalPadding: 0
                horizontalPadding: 0
                cornerRadius: 9
                iconBox: 24
                Accessible.name: preset.title
                Accessible.description: preset.detail
                onClicked: root.approvals.choosePreset(preset.index)

                background: Rectangle {
                    radius: 9
                    color: Theme.alpha(Theme.white, preset.hovered ? 0.09 : 0.05)
                }

                contentItem: RowLayout {
                    spacing: 10

                    SymbolImage {
                        Layout.leftMargin: 12
                        Layout.preferredWidth: 20
                        Layout.preferredHeight: 16
                        Layout.alignment: Qt.AlignVCenter
                        symbol: preset.symbol
                        pointSize: 13
                        color: Theme.secondaryText
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.rightMargin: 12
                        Layout.topMargin: 8
                        Layout.bottomMargin: 8
                        spacing: 1

                        Text {
                            Layout.fillWidth: true
                            text: preset.title
                            textFormat: Text.PlainText
                            color: Theme.primaryText
                            font: Theme.font(12.5, Font.Medium)
                        }

                        Text {
                            Layout.fillWidth: true
                            text: preset.detail
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.secondaryText
                            font: Theme.font(11)
                        }
                    }
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            ZoradurTextField {
                Layout.fillWidth: true
                //: Approval window: free-text goal
                placeholderText: qsTr("Or in your own words")
                text: root.approvals.ownGoal
                onTextEdited: root.approvals.ownGoal = text
                onAccepted: root.approvals.submitOwnGoal()
            }

            ZoradurActionButton {
                //: Approval window: save the typed goal
                text: qsTr("Use")
                filled: true
                enabled: root.approvals.canUseOwnGoal
                onClicked: root.approvals.useOwnGoal()
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true

        ZoradurActionButton {
            //: Approval window: answer each app without a goal
            text: qsTr("Skip")
            tint: Theme.secondaryText
            font: Theme.font(12)
            onClicked: root.approvals.skipGoal()
        }

        ZoradurActionButton {
            visible: root.approvals.offersOwnKey
            //: Approval window: set up Claude or OpenAI for Decide for me
            text: qsTr("Use your own key…")
            tint: Theme.secondaryText
            font: Theme.font(12)
            onClicked: root.approvals.useOwnKey()
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
