pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The switcher's list: every profile, the row for this network, the metered switch and the
// ways into Rules and Settings. Every action closes the list first.
Item {
    id: root

    required property ProfileSwitcherModel switcher

    signal done

    implicitWidth: 320
    implicitHeight: list.implicitHeight + 16

    component Divider: Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 4
        Layout.rightMargin: 4
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }

    ColumnLayout {
        id: list
        anchors.fill: parent
        anchors.margins: 8
        spacing: 8

        Text {
            Layout.leftMargin: 8
            Layout.topMargin: 4
            Layout.bottomMargin: 2
            text: qsTr("Profile")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(13, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Repeater {
                model: root.switcher.profiles

                delegate: Button {
                    id: row

                    required property string id
                    required property string title
                    required property string policy
                    required property string symbol
                    required property bool active

                    Layout.fillWidth: true
                    hoverEnabled: true
                    padding: 0
                    Accessible.name: row.title
                    Accessible.description: row.policy
                    Accessible.selected: row.active
                    onClicked: {
                        root.done();
                        root.switcher.choose(row.id);
                    }

                    background: Rectangle {
                        radius: 8
                        color: row.active ? Theme.alpha(Theme.white, 0.06)
                                          : (row.hovered ? Theme.alpha(Theme.white, 0.04) : Theme.clear)
                    }

                    contentItem: RowLayout {
                        spacing: 10

                        SymbolImage {
                            Layout.leftMargin: 8
                            Layout.preferredWidth: 20
                            symbol: row.symbol
                            pointSize: 14
                            color: row.active ? Theme.accent : Theme.secondaryText
                            Accessible.ignored: true
                        }

                        ColumnLayout {
                            Layout.fillWidth: true
                            Layout.topMargin: 6
                            Layout.bottomMargin: 6
                            spacing: 1

                            Text {
                                Layout.fillWidth: true
                                text: row.title
                                textFormat: Text.PlainText
                                elide: Text.ElideRight
                                color: Theme.primaryText
                                font: Theme.font(12, Font.DemiBold)
                            }

                            Text {
                                Layout.fillWidth: true
                                text: row.policy
                                textFormat: Text.PlainText
                                wrapMode: Text.Wrap
                                color: Theme.secondaryText
                                font: Theme.font(10.5)
                            }
                        }

                        SymbolImage {
                            Layout.rightMargin: 8
                            visible: row.active
                            symbol: "checkmark"
                            pointSize: 10
                            color: Theme.accent
                            Accessible.ignored: true
                        }
                    }
                }
            }
        }

        Divider {}

        ProfileHereRow {
            Layout.fillWidth: true
            switcher: root.switcher
        }

        ZoradurSwitch {
            Layout.leftMargin: 8
            Layout.rightMargin: 8
            text: root.switcher.meteredLabel
            checked: root.switcher.autoHotspot
            font: Theme.font(12)
            HoverTip.text: qsTr("Follows each network’s data cost: what the system detects, including supported personal hotspots, or what you set")
            onToggled: root.switcher.autoHotspot = checked
        }

        Divider {}

        ZoradurPopoverActionButton {
            Layout.leftMargin: 2
            text: qsTr("Each profile keeps its own rules · Open Rules")
            onClicked: {
                root.done();
                root.switcher.openRules();
            }
        }

        ZoradurPopoverActionButton {
            Layout.leftMargin: 2
            text: qsTr("Add a profile…")
            enabled: root.switcher.canAddProfile
            onClicked: {
                root.done();
                root.switcher.addProfile();
            }
        }

        ZoradurPopoverActionButton {
            Layout.leftMargin: 2
            text: qsTr("Edit profiles in Settings")
            onClicked: {
                root.done();
                root.switcher.editProfiles();
            }
        }
    }
}
