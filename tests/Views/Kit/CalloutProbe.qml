import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// A faint and a tinted callout box across a column, each holding one word.
ColumnLayout {
    id: probe

    property int clicks: 0

    spacing: 10

    CalloutBox {
        objectName: "plain"
        onClicked: probe.clicks += 1

        Text {
            objectName: "word"
            text: "Hint"
            color: Theme.primaryText
            font: Theme.bodyFont
        }
    }

    CalloutBox {
        objectName: "tinted"
        tint: Theme.amber

        Text {
            text: "Careful"
            color: Theme.amber
            font: Theme.bodyFont
        }
    }
}
