pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// "Why can't it connect?": checks an address layer by layer and names the layer that fails,
// with the next step to take.
Panel {
    id: root

    required property WorkspaceNavigation navigation
    required property AppListContext appList

    padding: 16

    ConnectionDoctorPanelModel {
        id: doctor
        navigation: root.navigation
        onFocusRequested: field.forceActiveFocus()
    }

    ColumnLayout {
        width: root.availableWidth
        spacing: 12

        ColumnLayout {
            spacing: 3
            HoverTip.text: qsTr("Network and VPN, proxies, DNS, Zoradur’s rules, IPv4 and IPv6, then the server. Paste the exact address that fails; query values stay hidden. Pick the app to check its own proxy and open connections too; for a service that connects from its own servers, it says whether they can reach the address at all.")

            Text {
                text: qsTr("Why can’t it connect?")
                textFormat: Text.PlainText
                font: Theme.font(13, Font.DemiBold)
                color: Theme.primaryText
            }
            Text {
                text: qsTr("Checks each layer from your network to the server and names the one that fails.")
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: Theme.secondaryText
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
        }

        RowLayout {
            spacing: 8
            Layout.fillWidth: true

            ZoradurTextField {
                id: field
                placeholderText: qsTr("Website or address, e.g. ") + "wikipedia.org"
                text: doctor.target
                Layout.fillWidth: true
                onTextEdited: doctor.target = text
                onAccepted: doctor.run()
            }

            AppChooser {
                context: root.appList
                noneTitle: qsTr("Any app")
                selection: doctor.app
                onSelectionChanged: doctor.app = selection
            }

            ZoradurProminentButton {
                text: doctor.running ? qsTr("Checking…") : qsTr("Check")
                enabled: doctor.canCheck
                Layout.minimumWidth: 64
                onClicked: doctor.run()
            }
        }

        ColumnLayout {
            visible: doctor.hasReport
            spacing: 10
            Layout.fillWidth: true
            Layout.topMargin: 2

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                SystemGlyph {
                    name: doctor.allClear ? "checkmark.circle.fill" : "exclamationmark.triangle.fill"
                    size: 13
                    color: doctor.allClear ? Theme.blue : Theme.red
                }
                TextEdit {
                    text: doctor.verdictText
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: Theme.font(13, Font.DemiBold)
                    color: Theme.primaryText
                    Layout.fillWidth: true
                }
                Rectangle {
                    visible: doctor.blockTitle !== ""
                    implicitWidth: blockLabel.implicitWidth + 14
                    implicitHeight: blockLabel.implicitHeight + 5
                    radius: height / 2
                    color: Theme.alpha(doctor.regionBlock ? Theme.accent : Theme.red, 0.14)
                    Layout.leftMargin: 6

                    Text {
                        id: blockLabel
                        anchors.centerIn: parent
                        text: doctor.blockTitle
                        textFormat: Text.PlainText
                        font: Theme.font(10.5, Font.DemiBold)
                        color: doctor.regionBlock ? Theme.accent : Theme.red
                    }
                }
                ZoradurActionButton {
                    visible: doctor.blockTitle === "" && doctor.hasStatusPage
                    //: Button: opens a service's public status page
                    text: qsTr("Status page")
                    tint: Theme.blue
                    verticalPadding: 0
                    horizontalPadding: 0
                    Layout.leftMargin: 6
                    onClicked: Qt.openUrlExternally(doctor.statusPage)
                }
            }

            Repeater {
                model: doctor

                RowLayout {
                    id: step
                    required property string layerTitle
                    required property int status
                    required property string detail
                    required property string stateLabel
                    spacing: 9
                    Layout.fillWidth: true

                    SystemGlyph {
                        name: ["checkmark", "exclamationmark", "xmark", "minus"][step.status]
                        size: 11
                        weight: Font.DemiBold
                        color: [Theme.blue, Theme.amber, Theme.red, Theme.secondaryText][step.status]
                        Layout.preferredWidth: 14
                        Layout.alignment: Qt.AlignTop
                        Accessible.name: step.stateLabel
                        HoverTip.text: step.stateLabel
                    }
                    Text {
                        text: step.layerTitle
                        textFormat: Text.PlainText
                        font: Theme.font(11, Font.DemiBold)
                        color: Theme.primaryText
                        Layout.preferredWidth: 106
                        Layout.alignment: Qt.AlignTop
                    }
                    TextEdit {
                        text: step.detail
                        textFormat: TextEdit.PlainText
                        readOnly: true
                        selectByMouse: true
                        wrapMode: TextEdit.Wrap
                        font: Theme.font(11)
                        color: Theme.secondaryText
                        Layout.fillWidth: true
                    }
                }
            }

            Rectangle {
                radius: 8
                color: Theme.alpha(Theme.white, 0.04)
                implicitHeight: nextText.implicitHeight + 20
                Layout.fillWidth: true

                TextEdit {
                    id: nextText
                    x: 10
                    y: 10
                    width: parent.width - 20
                    text: doctor.next
                    textFormat: TextEdit.PlainText
                    readOnly: true
                    selectByMouse: true
                    wrapMode: TextEdit.Wrap
                    font: Theme.font(11.5)
                    color: Theme.primaryText
                }
            }
        }
    }
}
