import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Settings pieces in their two settings: inside a card and outside, with plain rows in one
// group; two views carry the anchor "first".
ColumnLayout {
    spacing: 24

    SettingsGroup {
        help: "Only the symbol shows"

        SettingsAnchorModifier {
            objectName: "in card"
            anchor: "first"

            SettingsRow {
                title: "With a tile"
                detail: "A detail long enough to wrap onto a second line rather than being cut at the edge of the card"
                icon: "terminal"
                divider: true
            }
        }

        SwitchSettingsRow {
            title: "A switch"
            checked: true
        }
    }

    SettingsGroup {
        title: "Plain"
        KitEnvironment.settingsPlainRows: true

        SettingsRow {
            objectName: "plain row"
            title: "Without a tile"
            icon: "terminal"
            divider: true
        }
    }

    SettingsAnchorModifier {
        objectName: "outside"
        anchor: "first"

        Text {
            text: "A block outside any card"
            color: Theme.primaryText
        }
    }
}
