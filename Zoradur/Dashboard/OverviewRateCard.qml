import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The live download or upload card: the rate now, in the card's colour, over the last minute's
// sparkline.
OverviewCardFrame {
    id: card

    required property TrafficStore store
    required property bool download
    required property string title
    required property string icon
    required property color color

    OverviewRateReading {
        id: reading
        store: card.store
        defaults: Services.userDefaults
        download: card.download
    }

    SymbolLabel {
        title: card.title
        symbol: card.icon
        font: Theme.font(11, Font.DemiBold)
        symbolSize: 11
        color: card.color
    }

    OverviewCardValue {
        Layout.fillWidth: true
        Layout.topMargin: 8
        text: reading.rateText
    }

    Item {
        Layout.fillHeight: true
        Layout.minimumHeight: 6
    }

    Sparkline {
        Layout.fillWidth: true
        Layout.preferredHeight: 30
        values: reading.history
        color: card.color
        glow: true
        root: true
        Accessible.ignored: true
    }
}
