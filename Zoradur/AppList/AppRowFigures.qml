import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The four figures of a row in the full list: download and upload rate, bytes received and
// sent, 80 points each.
RowLayout {
    id: root

    required property string downText
    required property string upText
    required property string receivedText
    required property string sentText

    component Figure: Text {
        Layout.preferredWidth: 80
        horizontalAlignment: Text.AlignRight
        textFormat: Text.PlainText
        color: Theme.primaryText
        font: Theme.font(10)
    }

    spacing: 7

    Figure {
        text: root.downText
        color: Theme.blue
    }

    Figure {
        text: root.upText
        color: Theme.accent
    }

    Figure {
        text: root.receivedText
    }

    Figure {
        text: root.sentText
    }
}
