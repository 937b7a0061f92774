import QtQuick
import Zoradur.Kit

// The small busy indicator that buttons show in place of their label; a still hourglass when
// motion is reduced. The button that holds it describes its own state.
Item {
    id: root

    property color tint: Theme.accent
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    implicitWidth: 14
    implicitHeight: 14

    Spinner {
        anchors.centerIn: parent
        visible: !root.reduceMotion
        color: root.tint
    }

    SymbolImage {
        anchors.centerIn: parent
        visible: root.reduceMotion
        symbol: "hourglass"
        pointSize: 12
        color: root.tint
    }
}
