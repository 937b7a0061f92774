pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The agent network log on the History page: the agent runs in a column, the chosen one in
// detail. Opened at a run by the popover's agent line.
Rectangle {
    id: root

    required property AgentNetworkLogStore log

    implicitHeight: logView.visible ? logView.implicitHeight
                                    : noneInPeriod.visible ? noneInPeriod.implicitHeight
                                                           : empty.implicitHeight
    radius: 9
    color: Theme.alpha(Theme.white, 0.02)
    clip: true

    AgentNetworkLogPanelModel {
        id: panel
        log: root.log
        navigation: Services.navigation
        pasteboard: Services.pasteboard
    }

    RowLayout {
        id: logView
        width: root.width
        visible: panel.hasVisible
        spacing: 0

        ListView {
            id: column
            Layout.alignment: Qt.AlignTop
            Layout.preferredWidth: 230
            Layout.preferredHeight: Math.min(460, Math.max(320, column.contentHeight))
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            model: panel.sessions
            ScrollBar.vertical: ZoradurScrollBar {}

            delegate: AgentSessionRow {
                width: ListView.view.width
                onSelected: row => panel.select(row)
            }
        }

        Rectangle {
            Layout.fillHeight: true
            Layout.preferredWidth: 1
            color: Theme.alpha(Theme.white, 0.06)
        }

        AgentLogDetail {
            Layout.alignment: Qt.AlignTop
            Layout.fillWidth: true
            Layout.minimumHeight: 320
            panel: panel
        }
    }

    Text {
        id: noneInPeriod
        width: root.width
        visible: !panel.hasVisible && panel.hasEntries
        padding: 18
        horizontalAlignment: Text.AlignHCenter
        text: qsTr("No agent traffic in this period")
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    ColumnLayout {
        id: empty
        width: root.width
        visible: !panel.hasEntries
        spacing: 6

        SymbolImage {
            Layout.topMargin: 24
            Layout.alignment: Qt.AlignHCenter
            symbol: "point.3.connected.trianglepath.dotted"
            pointSize: 20
            color: Theme.accent
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            text: qsTr("No agent traffic yet")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(12, Font.DemiBold)
        }

        Text {
            Layout.alignment: Qt.AlignHCenter
            Layout.maximumWidth: 420
            Layout.bottomMargin: 24
            Layout.leftMargin: 24
            Layout.rightMargin: 24
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: qsTr("Start Claude Code, Codex, Cursor or another agent. Every host it and the "
                       + "commands it runs (npm, pip, curl, git) contact lands here with the bytes "
                       + "sent. Recorded on this computer only and kept 30 days.")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
        }
    }
}
