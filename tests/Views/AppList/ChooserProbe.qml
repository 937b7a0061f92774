import QtQuick
import Zoradur
import Zoradur.Kit

// The app chooser at the top of a window, as a panel places it.
Rectangle {
    id: root

    required property AppListContext context
    property alias chooser: chooser

    implicitWidth: 360
    implicitHeight: 440
    color: Theme.ink

    AppChooser {
        id: chooser
        objectName: "chooser"
        x: 12
        y: 12
        context: root.context
        noneTitle: "Any app"
    }
}
