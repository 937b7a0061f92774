import QtQuick
import Zoradur.Kit

// A view with a hover tip and a hover explanation to point at.
Rectangle {
    implicitWidth: 300
    implicitHeight: 200
    color: Theme.ink

    Rectangle {
        objectName: "tipped"
        x: 50
        y: 50
        width: 100
        height: 40
        color: Theme.accent
        HoverTip.text: "Clear search"
    }

    Text {
        objectName: "explained"
        x: 50
        y: 120
        text: "Explained"
        font: Theme.bodyFont
        color: Theme.primaryText

        HoverExplanation {
            text: "Shown below after a short rest, or at once on a click."
        }
    }
}
