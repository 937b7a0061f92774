import QtQuick
import Zoradur
import Zoradur.Kit

// A settings row whose only control is a switch, named by the row's title.
SettingsRow {
    id: root

    property bool checked: false

    signal toggled(bool on)

    ZoradurSwitch {
        showsLabel: false
        text: root.title
        checked: root.checked
        onToggled: root.toggled(checked)
    }
}
