pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One app's row: its icon, name and rate, the rate and byte columns (not in the compact
// list), the last minute, the session total and the access-rule button. A click opens its
// details below; a right click offers the connection doctor and its rules.
ColumnLayout {
    id: root

    required property AppListViewModel list
    required property string rowKey
    required property string appId
    required property string name
    required property string iconPath
    required property bool open
    required property string activity
    required property bool moving
    required property string serviceDetail
    required property string downText
    required property string upText
    required property string receivedText
    required property string sentText
    required property string totalText
    required property list<real> recentDown
    required property list<real> recentUp
    required property bool hasSeries
    required property bool showingBandwidth
    required property string ruleSymbol
    required property color ruleColor
    required property string ruleTip
    required property string ruleValue
    required property bool ruleEnabled

    signal showDestinations(string app)

    spacing: 0

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 11
        Layout.rightMargin: 11
        Layout.topMargin: 6
        Layout.bottomMargin: 6
        spacing: 7

        ZoradurActionButton {
            id: main

            Layout.fillWidth: true
            horizontalPadding: 0
            verticalPadding: 0
            Accessible.name: root.name
            HoverTip.text: qsTr("Show %1 details").arg(root.name)
            onClicked: root.list.toggleDetails(root.appId)

            contentItem: RowLayout {
                spacing: 7

                AppIcon {
                    name: root.name
                    path: root.iconPath
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2

                    Text {
                        Layout.fillWidth: true
                        text: root.name
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.primaryText
                        font: Theme.font(11, Font.Medium)
                    }

                    Text {
                        Layout.fillWidth: true
                        text: root.activity
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: root.moving ? Theme.blue : Theme.secondaryText
                        font: Theme.font(9)
                    }

                    Text {
                        Layout.fillWidth: true
                        visible: root.serviceDetail.length > 0
                        text: root.serviceDetail
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.secondaryText
                        font: Theme.font(9)
                        HoverTip.text: root.serviceDetail
                    }
                }
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                onTapped: menu.popup()
            }

            AppRowMenu {
                id: menu
                list: root.list
                appId: root.appId
                name: root.name
            }
        }

        AppRowFigures {
            visible: !root.list.compact
            downText: root.downText
            upText: root.upText
            receivedText: root.receivedText
            sentText: root.sentText
        }

        RowSparkline {
            id: sparkline
            down: root.recentDown
            up: root.recentUp
            hasSeries: root.hasSeries
            onActivated: root.list.openBandwidth(root.rowKey)
        }

        Text {
            Layout.preferredWidth: 60
            horizontalAlignment: Text.AlignRight
            text: root.totalText
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.monospacedFont(10)
        }

        AccessRuleButton {
            name: root.name
            symbolName: root.ruleSymbol
            symbolColor: root.ruleColor
            mixed: false
            tip: root.ruleTip
            value: root.ruleValue
            enabled: root.ruleEnabled
            onClicked: root.list.flipRule(root.appId)
        }
    }

    // The open app's details; at most one row has them.
    Repeater {
        model: root.open ? 1 : 0

        delegate: AppRowDetailsView {
            Layout.fillWidth: true
            Layout.leftMargin: 13
            Layout.rightMargin: 13
            Layout.bottomMargin: 9
            list: root.list
            onShowDestinations: app => root.showDestinations(app)
        }
    }

    // The bandwidth panel is a window of its own, made while it is open.
    Instantiator {
        active: root.showingBandwidth

        delegate: AppBandwidthPanel {
            anchor: sparkline
            list: root.list
        }
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.leftMargin: 11
        Layout.rightMargin: 11
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.035)
    }
}
