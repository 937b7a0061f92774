import QtQuick
import Zoradur
import Zoradur.Kit

// The link that copies a setup prompt for an agent that is not listed; for two seconds after a
// copy it says the prompt is on the clipboard.
ZoradurActionButton {
    id: root

    property bool alone: false
    required property string skillsFolder

    AgentSetupPromptModel {
        id: prompt
        pasteboard: Services.pasteboard
        skillsFolder: root.skillsFolder
        alone: root.alone
    }

    tint: prompt.copied ? Theme.blue : prompt.failure !== "" ? Theme.red : Theme.accent
    iconBox: 24
    cornerRadius: 6
    text: prompt.title
    Accessible.name: prompt.title
    onClicked: prompt.copy()

    Row {
        spacing: 5

        SymbolImage {
            anchors.verticalCenter: parent.verticalCenter
            symbol: prompt.symbol
            pointSize: 10
            color: root.labelColor
        }

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: prompt.title
            textFormat: Text.PlainText
            color: root.labelColor
            font: Theme.font(11.5, Font.Medium)
        }
    }
}
