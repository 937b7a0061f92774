pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Protection's blocks over up to seven days of a history interval: the full chart by group
// with its legend; a day leads to that day's blocked connections.
ColumnLayout {
    id: root

    required property ProtectionViewServices services
    required property FilterController filtering
    // Only blocks from `from` (included) to `to` (excluded) count.
    required property date from
    required property date to

    spacing: 12

    ProtectionActivityModel {
        id: week
        services: root.services
        filtering: root.filtering
        compact: false
        from: root.from
        to: root.to
    }

    RowLayout {
        Layout.fillWidth: true

        Text {
            text: qsTr("All networks · Up to 7 days")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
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

    Text {
        visible: week.sum < 1
        text: qsTr("No recorded blocks")
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(12)
    }

    ProtectionActivityChart {
        visible: week.sum >= 1
        Layout.fillWidth: true
        activity: week
        onSelect: day => Services.navigation.openBlockedDay(day)
    }

    Rectangle {
        visible: week.sum >= 1
        Layout.fillWidth: true
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.07)
    }

    RowLayout {
        visible: week.sum >= 1
        spacing: 18

        LegendEntry {
            name: qsTr("Threats")
            tint: Theme.red
            count: week.countText(week.threats)
        }

        LegendEntry {
            name: qsTr("Trackers")
            tint: Theme.blue
            count: week.countText(week.trackers)
        }

        LegendEntry {
            name: qsTr("Agent guard")
            tint: Theme.accent
            count: week.countText(week.agentGuard)
        }
    }

    // One group of the legend, read out as one element.
    component LegendEntry: Row {
        id: entry

        required property string name
        required property color tint
        required property string count

        spacing: 5
        Accessible.role: Accessible.StaticText
        Accessible.name: entry.name + " " + entry.count

        Rectangle {
            anchors.verticalCenter: parent.verticalCenter
            width: 7
            height: 7
            radius: 3.5
            color: entry.tint
            Accessible.ignored: true
        }

        Text {
            text: entry.name
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
            Accessible.ignored: true
        }

        Text {
            text: entry.count
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(11)
            Accessible.ignored: true
        }
    }
}
