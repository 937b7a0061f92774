import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Controls"

    RowLayout {
        spacing: 8

        ZoradurTextField {
            placeholderText: "Name"
            Layout.preferredWidth: 140
        }
        ZoradurTextField {
            inline: true
            text: "inline"
            Layout.preferredWidth: 100
        }
    }

    RowLayout {
        spacing: 12

        ZoradurCheckbox {
            text: "Off"
        }
        ZoradurCheckbox {
            text: "On"
            checked: true
        }
        ZoradurSwitch {
            text: "Switch"
        }
        ZoradurSwitch {
            showsLabel: false
            checked: true
            text: "Bare switch"
        }
        ZoradurPillToggle {
            text: "Pill off"
        }
        ZoradurPillToggle {
            text: "Pill on"
            checked: true
        }
    }

    ZoradurMenuSurface {
        Layout.fillWidth: true

        ZoradurSwitch {
            width: 280
            text: "Switch on glass"
            checked: true
        }
    }

    ZoradurSearchField {
        placeholderText: "Search apps"
        Layout.fillWidth: true
    }

    ZoradurSearchField {
        text: "fire"
        Layout.fillWidth: true

        Text {
            text: "3 apps"
            font: Theme.font(11)
            color: Theme.secondaryText
        }
    }

    RowLayout {
        spacing: 8

        Text {
            text: "Explained"
            font: Theme.bodyFont
            color: Theme.primaryText

            HoverExplanation {
                text: "A longer explanation opens below after a short rest."
            }
        }
        Text {
            text: "With a tip"
            font: Theme.bodyFont
            color: Theme.secondaryText
            HoverTip.text: "A short tip"
        }
        MenuHover {
            cornerRadius: 6
            implicitWidth: 120
            implicitHeight: 24

            Text {
                x: 6
                y: 4
                text: "Menu row"
                font: Theme.font(12)
                color: Theme.primaryText
            }
        }
    }
}
