import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The popover's footer: the filter and Protection status with the recent blocks, why settings
// are not being saved while they are not, then the keep-awake chip and the ways into the
// dashboard's Connections and Settings.
ZoradurFooter {
    id: root

    required property ContentViewModel popover

    horizontalPadding: 10

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Row {
            spacing: 0

            FooterProtectionStatus { }

            RecentBlocksButton {
                store: Services.trafficStore
                filtering: Services.filter
                services: Services.protection
            }
        }

        // Empty while settings are saved; while they are not, it says why.
        FooterSettingsNotice {
            Layout.fillWidth: true
            Layout.minimumWidth: 4
        }

        Row {
            spacing: 2

            AwakeButton {
                arrowEdge: Qt.TopEdge
            }

            ZoradurActionButton {
                iconOnly: true
                verticalPadding: 5
                horizontalPadding: 6
                cornerRadius: 6
                iconBox: 24
                HoverTip.text: qsTr("Connections: which apps connect where, with rules to block them")
                Accessible.name: qsTr("Connections")
                onClicked: root.popover.openConnections()

                ToolIcon {
                    name: "point.3.connected.trianglepath.dotted"
                }
            }

            ZoradurActionButton {
                iconOnly: true
                verticalPadding: 5
                horizontalPadding: 6
                cornerRadius: 6
                iconBox: 24
                HoverTip.text: qsTr("Settings · Ctrl+,")
                Accessible.name: qsTr("Settings")
                onClicked: root.popover.openSettings()

                ToolIcon {
                    name: "slider.horizontal.3"
                }
            }
        }
    }
}
