pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The Log page: the filter's allowed, blocked and held connections of the last hour, with a
// search, a verdict filter and the two recording switches.
Item {
    id: root

    required property TrafficStore store
    required property FilterController filtering

    ConnectionLogModel {
        id: log
        store: root.store
        filtering: root.filtering
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 12
        spacing: 12

        RowLayout {
            spacing: 10
            Layout.fillWidth: true

            ZoradurSearchField {
                placeholderText: qsTr("Find an app or destination")
                text: log.query
                Layout.maximumWidth: 280
                Layout.fillWidth: true
                field.onTextEdited: log.query = text
            }

            ZoradurSegmented {
                compact: true
                selection: log.verdict
                Accessible.name: qsTr("Verdict")
                options: [
                    SegmentOption {
                        value: ConnectionLogModel.Any
                        //: Connection log filter: allowed or blocked
                        title: qsTr("Any")
                        tint: Theme.accent
                    },
                    SegmentOption {
                        value: ConnectionLogModel.Allow
                        title: qsTr("Allowed")
                        tint: Theme.green
                    },
                    SegmentOption {
                        value: ConnectionLogModel.Block
                        title: qsTr("Blocked")
                        tint: Theme.red
                    }
                ]
                onActivated: value => log.verdict = value
            }

            Item {
                Layout.fillWidth: true
            }

            ZoradurPillToggle {
                text: qsTr("Include browsers")
                checked: log.includeBrowsers
                enabled: log.record
                HoverTip.text: qsTr("Browsers are left out by default: where they connect is your browsing history")
                onToggled: log.includeBrowsers = checked
            }

            ZoradurSwitch {
                text: qsTr("Record")
                checked: log.record
                HoverTip.text: qsTr("Off: the filter stops keeping the log and forgets what it had")
                onToggled: log.record = checked
            }
        }

        CalloutBox {
            visible: !log.filterActive
            tint: Theme.amber
            Layout.fillWidth: true

            RowLayout {
                spacing: 8
                Layout.fillWidth: true

                CompactStatusIcon {
                    symbol: "shield.slash"
                    color: Theme.amber
                }
                Text {
                    text: qsTr("The connection log needs the network filter, which is off.")
                    textFormat: Text.PlainText
                    font: Theme.font(11.5, Font.Medium)
                    color: Theme.primaryText
                    wrapMode: Text.Wrap
                    Layout.fillWidth: true
                }
                ZoradurPillButton {
                    text: qsTr("Open Settings")
                    tint: Theme.amber
                    onClicked: Services.navigation.openSettings("filteronoff")
                }
            }
        }

        ColumnLayout {
            visible: !log.hasRows
            spacing: 6
            Layout.fillWidth: true
            Layout.fillHeight: true

            Item {
                Layout.fillHeight: true
            }
            SystemGlyph {
                name: "list.bullet.rectangle"
                size: 28
                color: Theme.secondaryText
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: log.emptyTitle
                textFormat: Text.PlainText
                font: Theme.font(15, Font.DemiBold)
                color: Theme.primaryText
                Layout.alignment: Qt.AlignHCenter
            }
            Text {
                text: log.emptyDescription
                textFormat: Text.PlainText
                font: Theme.font(11)
                color: Theme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            Item {
                Layout.fillHeight: true
            }
        }

        ZoradurTable {
            visible: log.hasRows
            model: log
            Layout.fillWidth: true
            Layout.fillHeight: true
            columns: [
                ZoradurColumn {
                    title: qsTr("Last")
                    width: 70
                },
                ZoradurColumn {
                    title: qsTr("App")
                },
                ZoradurColumn {
                    title: qsTr("Destination")
                },
                ZoradurColumn {
                    title: qsTr("Verdict")
                    width: 70
                },
                ZoradurColumn {
                    //: Connection log column: how many connections
                    title: qsTr("Times")
                    width: 52
                    alignment: Qt.AlignRight | Qt.AlignVCenter
                },
                ZoradurColumn {
                    title: qsTr("Rule")
                }
            ]

            delegate: ZoradurTableRow {
                id: row
                required property string entryId
                required property string last
                required property string app
                required property string appKey
                required property string destination
                required property string host
                required property int mark
                required property string count
                required property string reason
                readonly property color markColor: row.mark === ConnectionLogModel.Blocked
                                                   ? Theme.red
                                                   : row.mark === ConnectionLogModel.Asked
                                                     ? Theme.amber : Theme.green
                rowId: row.entryId

                Text {
                    text: row.last
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: Theme.secondaryText
                }
                Text {
                    text: row.app
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: Theme.primaryText
                    elide: Text.ElideMiddle
                    HoverTip.text: row.appKey
                }
                Text {
                    text: row.destination
                    textFormat: Text.PlainText
                    font: Theme.monospacedFont(11)
                    color: Theme.primaryText
                    elide: Text.ElideMiddle
                    HoverTip.text: row.host
                }
                Row {
                    spacing: 4
                    SystemGlyph {
                        name: row.mark === ConnectionLogModel.Blocked
                              ? "lock.fill"
                              : row.mark === ConnectionLogModel.Asked
                                ? "questionmark.circle.fill" : "globe"
                        size: 9
                        weight: Font.DemiBold
                        color: row.markColor
                        Accessible.ignored: true
                    }
                    Text {
                        text: row.mark === ConnectionLogModel.Blocked
                              ? qsTr("Block")
                              : row.mark === ConnectionLogModel.Asked
                                //: Connection log: the connection was held while Zoradur asked
                                ? qsTr("Asked") : qsTr("Allow")
                        textFormat: Text.PlainText
                        font: Theme.font(11, Font.DemiBold)
                        color: row.markColor
                    }
                }
                Text {
                    text: row.count
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: Theme.secondaryText
                }
                Text {
                    text: row.reason
                    textFormat: Text.PlainText
                    font: Theme.font(11)
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                    HoverTip.text: row.reason
                }
            }
        }

        Text {
            text: qsTr("The last hour, kept in memory while Zoradur runs; nothing is written to disk, and it’s gone when Zoradur quits.")
            textFormat: Text.PlainText
            font: Theme.font(10)
            color: Theme.secondaryText
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
    }
}
