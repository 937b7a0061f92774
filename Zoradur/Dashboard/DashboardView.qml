pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The dashboard window's content: the sidebar of sections and the selected workspace, ending
// in the status footer. Each workspace fills its place as its views arrive.
Rectangle {
    id: root

    required property WorkspaceNavigation navigation

    color: Theme.ink
    implicitWidth: 1200
    implicitHeight: 800

    RowLayout {
        anchors.fill: parent
        spacing: 0

        ColumnLayout {
            Layout.preferredWidth: 200
            Layout.maximumWidth: 200
            Layout.fillHeight: true
            Layout.margins: 12
            spacing: 2

            Repeater {
                model: root.navigation.sections

                delegate: ZoradurActionButton {
                    required property string modelData

                    Layout.fillWidth: true
                    text: modelData
                    filled: root.navigation.selection === modelData
                    Accessible.name: modelData
                    Accessible.selected: root.navigation.selection === modelData
                    onClicked: root.navigation.selection = modelData
                }
            }

            Item {
                Layout.fillHeight: true
            }
        }

        Rectangle {
            Layout.fillHeight: true
            width: 1
            color: Theme.alpha(Theme.white, 0.08)
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 0

            Text {
                Layout.margins: 20
                text: root.navigation.selection
                color: Theme.primaryText
                font: Theme.font(22, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: root.navigation.selection
            }

            Item {
                Layout.fillWidth: true
                Layout.fillHeight: true

                // History: forgetting a site and clearing a recent period of every history
                // that names hosts.
                ForgetSiteSettings {
                    visible: root.navigation.selection === "History"
                    anchors.top: parent.top
                    anchors.left: parent.left
                    anchors.right: parent.right
                    anchors.leftMargin: 4
                    anchors.rightMargin: 4
                    forgetting: Services.historyForgetting
                }
            }

            ZoradurFooter {
                Layout.fillWidth: true
                horizontalPadding: 14

                FooterProtectionStatus {
                    embedsSetup: true
                }

                FooterSettingsNotice {
                    Layout.fillWidth: true
                }

                UpdateBadge {
                    updates: Services.updates
                }
            }
        }
    }
}
