import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The faint rule between the parts of the app list's options.
Rectangle {
    Layout.fillWidth: true
    Layout.leftMargin: 10
    Layout.rightMargin: 10
    Layout.topMargin: 5
    Layout.bottomMargin: 5
    implicitHeight: 1
    color: Theme.alpha(Theme.white, 0.07)
}
