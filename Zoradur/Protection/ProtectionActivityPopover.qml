import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// What the window footer's Protection status opens: the status, the week's blocks in the
// compact chart, and the ways to the blocked connections and to the network filter.
ColumnLayout {
    id: root

    required property ProtectionViewServices services
    required property FilterController filtering
    required property string status
    // Protection works as it should: the symbol is green.
    required property bool healthy
    // Whether the link to the network filter's settings shows.
    property bool managesFilter: false

    // A day's blocked connections; an invalid date for every day.
    signal showBlocked(date day)
    signal manageFilter

    width: 340
    spacing: 14

    ProtectionActivityModel {
        id: week
        services: root.services
        filtering: root.filtering
        compact: true
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 16
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 9

        IconTile {
            Layout.alignment: Qt.AlignTop
            symbol: "shield.bug"
            size: 28
            tint: root.healthy ? Theme.green : Theme.secondaryText
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 3

            Text {
                text: qsTr("Protection")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(13, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                visible: root.status.length > 0
                text: root.status
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }

    ColumnLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        spacing: 7

        RowLayout {
            Layout.fillWidth: true

            Text {
                text: qsTr("Last 7 days")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(11, Font.DemiBold)
            }

            Item {
                Layout.fillWidth: true
            }

            Text {
                visible: week.sum >= 1
                text: week.sumText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }

        ProtectionActivityChart {
            visible: week.sum !== 0
            Layout.fillWidth: true
            activity: week
            onSelect: day => root.showBlocked(day)
        }

        Text {
            visible: week.sum === 0
            text: qsTr("No recorded blocks")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }

    RowLayout {
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 16
        spacing: 8

        ZoradurPopoverActionButton {
            text: qsTr("Blocked attempts")
            symbol: "arrow.right"
            tint: Theme.accent
            onClicked: root.showBlocked(new Date(NaN))
        }

        ZoradurPopoverActionButton {
            visible: root.managesFilter
            text: qsTr("Network filter")
            symbol: "shield.lefthalf.filled"
            tint: Theme.accent
            onClicked: root.manageFilter()
        }
    }
}
