import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The content of the settings group "Connect your agents": looks for agents each time it is
// shown, lists them, and offers the setup prompt and, with two or more agents to connect,
// "Connect all".
ColumnLayout {
    id: root

    required property AgentConnectStore store
    readonly property bool empty: root.store.loaded && root.store.agentCount === 0

    Layout.fillWidth: true
    spacing: 0

    Component.onCompleted: {
        if (root.visible)
            root.store.refresh();
    }
    onVisibleChanged: {
        if (root.visible)
            root.store.refresh();
    }

    SettingsRow {
        visible: !root.store.loaded
        title: qsTr("Looking for agents…")
        icon: "sparkle"
        divider: true

        Spinner {
            Accessible.role: Accessible.ProgressBar
            Accessible.name: qsTr("Looking for agents…")
        }
    }

    SettingsRow {
        visible: root.empty
        title: qsTr("No agents found on this computer")
        detail: qsTr("Zoradur connects Claude, Codex, Cursor, Gemini CLI, VS Code, Windsurf and OpenCode once they’re installed.")
        icon: "sparkle"
        divider: true
    }

    AgentConnectRows {
        visible: root.store.loaded && !root.empty
        Layout.fillWidth: true
        store: root.store
        cards: false
    }

    Rectangle {
        visible: root.store.loaded && !root.empty
        Layout.fillWidth: true
        Layout.leftMargin: 16
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.05)
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.topMargin: 11
        Layout.bottomMargin: 11
        spacing: 8

        AgentSetupPromptLink {
            alone: root.empty
            skillsFolder: root.store.skillsFolder
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurActionButton {
            visible: root.store.unconnectedCount >= 2
            enabled: !root.store.anyBusy
            text: qsTr("Connect all")
            filled: true
            font: Theme.font(12)
            onClicked: root.store.connectAll()
        }
    }
}
