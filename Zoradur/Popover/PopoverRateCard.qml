import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The download or the upload card: the rate now, the last minute of it, and what moved on
// this network since the day its count started.
Panel {
    id: root

    required property TrafficStore store
    required property bool download
    // The sparkline's colour.
    required property color accent

    padding: 11
    HoverTip.text: card.tip

    PopoverRateCardModel {
        id: card
        store: root.store
        defaults: Services.userDefaults
        download: root.download
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 7

        RowLayout {
            Layout.fillWidth: true
            spacing: 3

            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: card.unit === ""
                text: card.number
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(20, Font.Bold)
                maximumLineCount: 1
                fontSizeMode: Text.HorizontalFit
                minimumPointSize: 14
                elide: Text.ElideRight
            }

            Text {
                Layout.alignment: Qt.AlignBaseline
                Layout.fillWidth: true
                visible: card.unit !== ""
                text: card.unit
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10, Font.DemiBold)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Sparkline {
            Layout.fillWidth: true
            Layout.preferredHeight: 28
            values: card.history
            color: root.accent
            glow: true
            root: true
        }

        // Read out as one line.
        Row {
            spacing: 4
            Accessible.role: Accessible.StaticText
            Accessible.name: card.accessibleLabel

            DirectionalAmount {
                anchors.verticalCenter: parent.verticalCenter
                upload: !root.download
                text: card.total
                font: Theme.font(10)
                Accessible.ignored: true
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: card.since !== ""
                text: "· " + card.since
                textFormat: Text.PlainText
                color: Theme.alpha(Theme.secondaryText, 0.75)
                font: Theme.font(10)
                maximumLineCount: 1
                Accessible.ignored: true
            }
        }
    }
}
