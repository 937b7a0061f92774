import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The general Overview card: a heading, a large reading, a line that explains it and, at the
// bottom, a small chart of the caller's choosing, `visual`, sized to a 20-point slot. The
// caller makes the chart, so it binds to the caller's own names.
OverviewCardFrame {
    id: card

    required property string title
    required property string icon
    required property string value
    required property string detail
    required property Item visual

    SymbolLabel {
        title: card.title
        symbol: card.icon
        font: Theme.font(11, Font.DemiBold)
        symbolSize: 11
        color: Theme.secondaryText
    }

    OverviewCardValue {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: card.value
    }

    Text {
        id: detail
        Layout.fillWidth: true
        Layout.topMargin: 1
        text: card.detail
        textFormat: Text.PlainText
        font: Theme.font(10)
        color: Theme.secondaryText
        elide: Text.ElideRight
        maximumLineCount: 1
        Accessible.role: Accessible.StaticText
        Accessible.name: detail.text
    }

    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 8
    }

    Item {
        id: slot
        Layout.fillWidth: true
        Layout.preferredHeight: 20
        children: [card.visual]
    }

    Binding {
        target: card.visual
        property: "width"
        value: slot.width
    }

    Binding {
        target: card.visual
        property: "height"
        value: slot.height
    }
}
