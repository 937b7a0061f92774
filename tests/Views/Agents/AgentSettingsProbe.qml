import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The agents' settings group as the Settings page shows it.
ColumnLayout {
    spacing: 0

    SettingsGroup {
        Layout.margins: 20
        title: "Connect your agents"

        AgentConnectSettingsRows {
            store: Services.agentConnect
        }
    }
}
