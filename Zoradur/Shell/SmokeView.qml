import QtQuick
import Zoradur
import Zoradur.Kit

// The least a started app can show: one kit panel over the services. The smoke run loads it
// offscreen to prove the QML modules, the singletons and the kit fit together.
Panel {
    padding: 14
    visible: Services.started

    Text {
        text: qsTr("Zoradur")
        color: Theme.primaryText
        font: Theme.bodyFont
    }
}
