import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// How the shown profile treats network access: new apps, Apple software (where the system has
// any), the VPN requirement, its rules and the networks it is used on. Each control acts at
// once.
ColumnLayout {
    id: root

    required property ProfileSettingsSectionModel section

    Layout.fillWidth: true
    spacing: 0

    // The decide-for-me card's anchors land on this row while the card is hidden.
    SettingsAnchorModifier {
        anchor: "newapps"

        SettingsAnchorModifier {
            anchor: root.section.newAppsAnchors.length > 1 ? "decideforme" : ""

            SettingsAnchorModifier {
                anchor: root.section.newAppsAnchors.length > 2 ? "profilegoal" : ""

                SettingsRow {
                    title: qsTr("New apps")
                    detail: root.section.newAppsDetail
                    divider: true

                    Rectangle {
                        visible: !root.section.keepsRules
                        implicitWidth: allowed.implicitWidth + 18
                        implicitHeight: allowed.implicitHeight + 8
                        radius: height / 2
                        color: Theme.alpha(Theme.green, 0.13)

                        Text {
                            id: allowed
                            anchors.centerIn: parent
                            text: qsTr("Allowed")
                            textFormat: Text.PlainText
                            color: Theme.green
                            font: Theme.font(11, Font.DemiBold)
                        }
                    }

                    NewAppModeSegments {
                        visible: root.section.keepsRules
                        mode: root.section.mode
                        onChosen: mode => root.section.setMode(mode)
                    }
                }
            }
        }
    }

    SettingsAnchorModifier {
        visible: root.section.showsApple
        anchor: "apple"

        SwitchSettingsRow {
            title: qsTr("Allow Apple software")
            detail: root.section.appleDetail
            divider: true
            checked: root.section.appleOn
            enabled: !root.section.appleLocked
            onToggled: on => root.section.setAllowsApple(on)
        }
    }

    SettingsAnchorModifier {
        anchor: "profilevpn"

        ViewSlot {
            name: "ProfileVPNRow"
        }
    }

    SettingsAnchorModifier {
        visible: root.section.keepsRules
        anchor: "rules"

        SettingsRow {
            title: qsTr("App and site rules")
            detail: root.section.ruleCounts
            divider: true

            ZoradurActionButton {
                text: qsTr("Choose apps…")
                filled: true
                onClicked: root.section.editShown()
            }

            ZoradurActionButton {
                text: qsTr("Open Rules")
                filled: true
                onClicked: root.section.openRules()
            }
        }
    }

    SettingsAnchorModifier {
        visible: root.section.showsThisNetwork
        anchor: "networkprofile"

        SwitchSettingsRow {
            title: root.section.thisNetworkTitle
            detail: qsTr("The network this computer is on now.")
            divider: true
            checked: root.section.usedHere
            onToggled: on => root.section.setUsedHere(on)
        }
    }

    SettingsAnchorModifier {
        anchor: "defaultprofile"

        SwitchSettingsRow {
            title: qsTr("Use on other networks")
            detail: qsTr("Every network without a profile of its own.")
            checked: root.section.usedElsewhere
            onToggled: on => root.section.setUsedElsewhere(on)
        }
    }
}
