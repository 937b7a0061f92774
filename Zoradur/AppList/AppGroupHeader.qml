pragma ComponentBehavior: Bound
import QtQuick
import QtQml.Models
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The header line of an application with its helpers: the fold button with the chevron,
// icon, name, activity and what is special about it; the figures; the last minute; the
// total; and the access-rule button for every member at once.
RowLayout {
    id: root

    required property AppListViewModel list
    required property string rowKey
    required property string rowId
    required property string appId
    required property string name
    required property string iconPath
    required property bool open
    required property string activity
    required property string activityShort
    required property bool moving
    required property string noteText
    required property string noteTip
    required property bool noteAccent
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
    required property bool ruleMixed
    required property string ruleTip
    required property string ruleValue
    required property bool ruleEnabled

    spacing: 7

    TextMetrics {
        id: fullActivity
        text: root.activity
        font: Theme.font(9)
    }

    Item {
        implicitWidth: 4
    }

    ZoradurActionButton {
        id: fold

        Layout.fillWidth: true
        Layout.topMargin: 8
        Layout.bottomMargin: 8
        horizontalPadding: 0
        verticalPadding: 0
        Accessible.name: root.open ? qsTr("Collapse %1").arg(root.name)
                                       : qsTr("Expand %1").arg(root.name)
        onClicked: root.list.toggleGroup(root.rowId)

        contentItem: RowLayout {
            spacing: 7

            SymbolImage {
                Layout.preferredWidth: 8
                symbol: root.open ? "chevron.down" : "chevron.forward"
                pointSize: 8
                color: Theme.secondaryText
            }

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

                // The whole activity when it fits, else the rate alone.
                Text {
                    Layout.fillWidth: true
                    text: fullActivity.width <= width ? root.activity : root.activityShort
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: root.moving ? Theme.blue : Theme.secondaryText
                    font: Theme.font(9)
                }

                Text {
                    Layout.fillWidth: true
                    visible: root.noteText.length > 0
                    text: root.noteText
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: root.noteAccent ? Theme.accent : Theme.secondaryText
                    font: Theme.font(9)
                    HoverTip.text: root.noteTip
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
        mixed: root.ruleMixed
        tip: root.ruleTip
        value: root.ruleValue
        enabled: root.ruleEnabled
        onClicked: root.list.toggleGroupAccess(root.rowId)
    }

    Item {
        implicitWidth: 4
    }

    // The panel is a window of its own, made while it is open.
    Instantiator {
        active: root.showingBandwidth

        delegate: AppBandwidthPanel {
            anchor: sparkline
            list: root.list
        }
    }
}
