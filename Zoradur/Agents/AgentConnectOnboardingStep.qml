import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The agents step of the first-run onboarding: looks for the installed agents once, shows each
// as a card that connects it, offers "Connect all" when several still need it, and always the
// setup prompt for agents it does not list.
ColumnLayout {
    id: root

    required property AgentConnectStore store
    readonly property bool empty: root.store.loaded && root.store.agentCount === 0

    spacing: 18

    // Detection runs when the step first shows; later showings reuse what the store knows.
    Component.onCompleted: {
        if (!root.store.loaded)
            root.store.refresh();
    }

    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Text {
            Layout.fillWidth: true
            text: qsTr("Connect your agents")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font.family: Theme.fontFamily
            font.pointSize: Theme.font(25).pointSize
            font.bold: true
            font.letterSpacing: -0.6
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            Layout.fillWidth: true
            text: qsTr("They get Zoradur’s skills to check your connection, and Awake learns when a run is done or waiting for you.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(13)
        }
    }

    RowLayout {
        visible: !root.store.loaded
        spacing: 8

        Spinner {
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Looking for agents…")
        }

        Text {
            text: qsTr("Looking for agents…")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }

    AgentConnectRows {
        visible: root.store.loaded && !root.empty
        Layout.fillWidth: true
        store: root.store
        cards: true
    }

    Rectangle {
        visible: root.empty
        Layout.fillWidth: true
        implicitHeight: none.implicitHeight + 24
        radius: 10
        color: Theme.alpha(Theme.white, 0.04)
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.06)

        ColumnLayout {
            id: none
            anchors.fill: parent
            anchors.margins: 12
            spacing: 4

            Text {
                Layout.fillWidth: true
                text: qsTr("No agents found on this computer")
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(13, Font.DemiBold)
            }

            Text {
                Layout.fillWidth: true
                text: qsTr("Zoradur connects Claude, Codex, Cursor, Gemini CLI, VS Code, Windsurf and OpenCode once they’re installed.")
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.secondaryText
                font: Theme.font(11.5)
            }
        }
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 12
        Layout.rightMargin: 12
        spacing: 8

        AgentSetupPromptLink {
            alone: root.empty
            skillsFolder: root.store.skillsFolder
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurPillButton {
            visible: root.store.unconnectedCount >= 2
            enabled: !root.store.anyBusy
            text: qsTr("Connect all")
            tint: Theme.accent
            onClicked: root.store.connectAll()
        }
    }
}
