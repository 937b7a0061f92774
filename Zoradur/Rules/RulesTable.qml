pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The rules table: what each rule does, how often it decided a connection today, when it ends,
// and the action that ends it.
ZoradurTable {
    id: table

    required property RulesListModel rules

    model: table.rules
    columns: [
        ZoradurColumn {
            title: qsTr("Rule")
            width: 64
        },
        ZoradurColumn {
            title: qsTr("App")
        },
        ZoradurColumn {
            title: qsTr("Destination")
        },
        ZoradurColumn {
            title: qsTr("Profile")
            width: 90
        },
        ZoradurColumn {
            title: qsTr("Used")
            width: 64
        },
        ZoradurColumn {
            title: qsTr("Ends")
            width: 100
        },
        ZoradurColumn {
            title: ""
            width: 104
            alignment: Qt.AlignRight | Qt.AlignVCenter
        }
    ]

    delegate: ZoradurTableRow {
        id: row
        required property bool allowed
        required property string app
        required property string appKey
        required property string appTip
        required property string appPath
        required property bool everyApp
        required property bool developer
        required property string destination
        required property string destinationDetail
        required property string destinationTip
        required property bool anyDestination
        required property string profile
        required property bool profileActive
        required property string profileTip
        required property string used
        required property bool usedToday
        required property string usedTip
        required property string usedAccessible
        required property string ends
        required property bool endsAmber
        required property string endsTip
        required property string removeTip
        readonly property color verdictColor: row.allowed ? Theme.green : Theme.red
        rowId: row.appKey + "|" + row.destination + "|" + row.profile + "|" + row.index

        Row {
            spacing: 5
            SystemGlyph {
                name: row.allowed ? "globe" : "lock.fill"
                size: 10
                weight: Font.DemiBold
                color: row.verdictColor
                anchors.verticalCenter: parent.verticalCenter
                Accessible.ignored: true
            }
            Text {
                text: row.allowed ? qsTr("Allow") : qsTr("Block")
                textFormat: Text.PlainText
                font: Theme.font(11, Font.DemiBold)
                color: row.verdictColor
            }
        }

        RowLayout {
            spacing: 6
            HoverTip.text: row.appTip

            SystemGlyph {
                visible: row.developer
                name: "building.2"
                size: 11
                color: Theme.secondaryText
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                Accessible.ignored: true
            }
            Item {
                visible: !row.developer && !row.everyApp
                Layout.preferredWidth: 16
                Layout.preferredHeight: 16
                AppIcon {
                    anchors.centerIn: parent
                    name: row.app
                    path: row.appPath
                    scale: 0.73
                }
            }
            Text {
                text: row.app
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: row.everyApp ? Theme.secondaryText : Theme.primaryText
                elide: Text.ElideMiddle
                Layout.fillWidth: true
            }
        }

        RowLayout {
            spacing: 6
            HoverTip.text: row.destinationTip

            Text {
                text: row.destination
                textFormat: Text.PlainText
                font: row.anyDestination ? Theme.font(11) : Theme.monospacedFont(11)
                color: row.anyDestination ? Theme.secondaryText : Theme.primaryText
                elide: Text.ElideMiddle
                // With a detail beside it, the detail takes what room is left.
                Layout.fillWidth: row.destinationDetail === ""
            }
            Text {
                visible: row.destinationDetail !== ""
                text: row.destinationDetail
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: Theme.secondaryText
                elide: Text.ElideRight
                Layout.fillWidth: true
            }
        }

        Text {
            text: row.profile
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: row.profileActive ? Theme.primaryText : Theme.secondaryText
            elide: Text.ElideRight
            HoverTip.text: row.profileTip
        }

        Text {
            text: row.used
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: row.usedToday ? Theme.primaryText : Theme.secondaryText
            HoverTip.text: row.usedTip
            Accessible.name: row.usedAccessible !== "" ? row.usedAccessible : row.used
        }

        Text {
            text: row.ends
            textFormat: Text.PlainText
            font: Theme.font(11)
            color: row.endsAmber ? Theme.amber : Theme.secondaryText
            HoverTip.text: row.endsTip
        }

        ZoradurActionButton {
            text: qsTr("Remove")
            font: Theme.font(10.5, Font.Medium)
            topPadding: 1
            bottomPadding: 1
            leftPadding: 5
            rightPadding: 5
            HoverTip.text: row.removeTip
            onClicked: table.rules.remove(row.index)
        }
    }
}
