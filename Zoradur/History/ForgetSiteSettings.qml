pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Two settings rows over every history that names hosts: forget one site, with or without its
// subdomains, and clear the last hour, today or everything.
ColumnLayout {
    id: root

    required property HistoryForgetting forgetting
    // Below the second row.
    property bool divider: false

    spacing: 0

    component SettingsLine: ColumnLayout {
        id: line

        required property string symbol
        required property string title
        required property string detail
        property bool divider: false
        default property alias control: controls.data

        Layout.fillWidth: true
        spacing: 0
        Accessible.role: Accessible.Grouping
        Accessible.name: line.title

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: 16
            Layout.rightMargin: 16
            Layout.topMargin: 10
            Layout.bottomMargin: 10
            spacing: 10

            IconTile {
                Layout.alignment: Qt.AlignTop
                symbol: line.symbol
                tint: Theme.accent
                size: 26
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 2

                Text {
                    Layout.fillWidth: true
                    text: line.title
                    color: Theme.primaryText
                    font: Theme.font(13)
                }

                Text {
                    Layout.fillWidth: true
                    text: line.detail
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.font(11)
                    wrapMode: Text.Wrap
                }
            }

            RowLayout {
                id: controls

                Layout.alignment: Qt.AlignVCenter
                spacing: 8
            }
        }

        Rectangle {
            visible: line.divider
            Layout.fillWidth: true
            implicitHeight: 1
            color: Theme.alpha(Theme.white, 0.08)
        }
    }

    ForgetSiteModel {
        id: site
        forgetting: root.forgetting
    }

    SettingsLine {
        symbol: "eye.slash"
        title: qsTr("Forget a site")
        detail: site.detail
        divider: true

        ZoradurTextField {
            Layout.preferredWidth: 170
            // The documentation domain: no real site is suggested.
            placeholderText: "example.com"
            text: site.host
            onTextEdited: site.host = text
            onAccepted: site.forget()
        }

        ZoradurCheckbox {
            text: qsTr("Subdomains")
            font: Theme.font(11.5)
            checked: site.subdomains
            HoverTip.text: qsTr("Also forget every subdomain, such as www.example.com")
            onToggled: site.subdomains = checked
        }

        ZoradurActionButton {
            text: qsTr("Forget")
            enabled: site.canForget
            Accessible.name: text
            onClicked: site.forget()
        }
    }

    SettingsLine {
        symbol: "clock.arrow.circlepath"
        title: qsTr("Clear site history")
        detail: qsTr("The same histories, for the last hour, today or everything.")
        divider: root.divider

        HistoryClearMenu {
            forgetting: root.forgetting
            subject: qsTr("site history")
        }
    }
}
