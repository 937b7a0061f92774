import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The popover's line about the AI agents running now: who, how many hosts they reached and
// what they sent, with a tag for destinations to review. A click opens their log on the
// dashboard's History page. Nothing shows while no agent runs.
CalloutBox {
    id: root

    required property AgentNetworkLogStore log

    visible: line.shown
    HoverTip.text: line.tip
    Accessible.role: Accessible.Button
    Accessible.name: line.accessibleName
    Accessible.description: line.accessibleValue
    onClicked: line.open()

    AgentLogMenuLineModel {
        id: line
        log: root.log
        navigation: Services.navigation
        iconPaths: Services.agentIcons
    }

    RowLayout {
        Layout.fillWidth: true
        Layout.minimumHeight: 20
        spacing: 8

        AgentIconStack {
            Layout.alignment: Qt.AlignVCenter
            icons: line.icons
            size: 16
        }

        // The widest of three wordings that fits on one line.
        Item {
            id: slot

            readonly property font whoFont: Theme.font(11.5, Font.Medium)
            readonly property font restFont: Theme.font(11.5)
            readonly property real amountExtra: 15
            readonly property int variant: {
                if (whole.advanceWidth + longAmount.advanceWidth + slot.amountExtra <= slot.width)
                    return 0;
                if (whole.advanceWidth + amount.advanceWidth + slot.amountExtra <= slot.width)
                    return 1;
                return 2;
            }

            Layout.fillWidth: true
            Layout.minimumWidth: 0
            implicitHeight: words.implicitHeight
            clip: true

            TextMetrics {
                id: whole
                font: slot.restFont
                text: line.who + line.hostsPart
            }
            TextMetrics {
                id: longAmount
                font: slot.restFont
                text: line.longAmount
            }
            TextMetrics {
                id: amount
                font: slot.restFont
                text: line.amount
            }

            Row {
                id: words
                anchors.verticalCenter: parent.verticalCenter

                Text {
                    text: line.who
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: slot.whoFont
                    Accessible.ignored: true
                }

                Text {
                    text: slot.variant === 2 ? " · " : line.hostsPart
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: slot.restFont
                    Accessible.ignored: true
                }

                DirectionalAmount {
                    anchors.verticalCenter: parent.verticalCenter
                    upload: true
                    text: slot.variant === 0 ? line.longAmount : line.amount
                    font: slot.restFont
                    Accessible.ignored: true
                }
            }
        }

        Tag {
            visible: line.reviewCount >= 1
            text: line.reviewTag
            color: Theme.red
            Accessible.ignored: true
        }

        SymbolImage {
            symbol: "chevron.forward"
            pointSize: 9
            color: Theme.secondaryText
        }
    }
}
