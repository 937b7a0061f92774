import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The popover's line about the newest Protection block of the last hour: who was blocked from
// which host, the agent behind it and how many there were. It leads to the blocked connections
// and goes away by itself an hour after the block.
CalloutBox {
    id: root

    required property ProtectionViewServices services

    visible: line.shown
    tint: Theme.red
    HoverTip.text: line.title
    Accessible.role: Accessible.Button
    Accessible.name: line.title
    Accessible.onPressAction: line.open()
    onClicked: line.open()

    ProtectionMenuLineModel {
        id: line
        services: root.services
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        CompactStatusIcon {
            symbol: "shield.slash"
            color: Theme.red
        }

        // The part from the first " · " on is drawn lighter.
        Row {
            Layout.fillWidth: true
            Layout.minimumWidth: 20
            HoverTip.text: line.text

            Text {
                width: Math.min(implicitWidth,
                                parent.width - (trailing.visible ? trailing.width : 0))
                text: line.leadingText
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(11.5, Font.Medium)
                elide: Text.ElideMiddle
                maximumLineCount: 1
                Accessible.ignored: true
            }

            Text {
                id: trailing
                visible: line.trailingText.length > 0
                text: line.trailingText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(11.5)
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }

        Text {
            visible: line.agentLabel.length > 0
            text: line.agentLabel
            textFormat: Text.PlainText
            color: Theme.accent
            font: Theme.font(11)
            maximumLineCount: 1
            Accessible.ignored: true
        }

        Item {
            Layout.minimumWidth: 6
        }

        Tag {
            visible: line.count >= 2
            text: line.count.toString()
            color: Theme.red
        }

        SymbolImage {
            symbol: "chevron.forward"
            pointSize: 9
            color: Theme.secondaryText
        }
    }
}
