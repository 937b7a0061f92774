import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Buttons"

    RowLayout {
        spacing: 8

        ZoradurActionButton {
            text: "Action"
        }
        ZoradurActionButton {
            text: "Filled"
            filled: true
        }
        ZoradurActionButton {
            text: "Tinted"
            tint: Theme.red
        }
        ZoradurActionButton {
            text: "Busy"
            busy: true
        }
        ZoradurActionButton {
            text: "Disabled"
            enabled: false
        }
        ZoradurActionButton {
            iconOnly: true
            symbol: "gearshape"
            Accessible.name: "Settings"
        }
    }

    RowLayout {
        spacing: 8

        ZoradurProminentButton {
            text: "Continue"
        }
        ZoradurProminentButton {
            text: "Fill"
            fill: Theme.green
        }
        ZoradurProminentButton {
            text: "Off"
            enabled: false
        }
        ZoradurPillButton {
            text: "Turn on"
        }
        ZoradurPillButton {
            text: "Unpin"
            tint: Theme.amber
            enabled: false
        }
        WorkbenchButton {
            text: "Run"
        }
        WorkbenchButton {
            text: "Stop"
            enabled: false
        }
    }

    RowLayout {
        spacing: 8

        ZoradurSplitButton {
            title: "Allow"
            symbol: "checkmark"
            tint: Theme.green
            filled: true
            help: "Allow this connection"

            MenuItem {
                text: "Allow once"
            }
        }
        ZoradurSplitButton {
            title: "Block"
            symbol: "nosign"
            tint: Theme.red
        }
        ZoradurPopoverActionButton {
            text: "Hold"
            tint: Theme.amber
        }
        ZoradurPopoverActionButton {
            text: "Apply"
            prominent: true
        }
    }

    RowLayout {
        spacing: 8

        RecheckButton {
            busy: false
        }
        RecheckButton {
            busy: true
        }
        RecheckButton {
            busy: false
            iconOnly: true
        }
        RecheckButton {
            busy: true
            iconOnly: true
            KitEnvironment.reduceMotion: true
        }
        ZoradurChoiceButton {
            text: "Ask every time"
            selected: true
            Layout.preferredWidth: 130
        }
        ZoradurChoiceButton {
            text: "Allow all"
            selected: false
            Layout.preferredWidth: 100
        }
    }

    ZoradurFooter {
        horizontalPadding: 0
        Layout.fillWidth: true

        FooterButton {
            text: "Quit"
        }
        Text {
            text: "Updated just now"
            font: Theme.font(11)
            color: Theme.secondaryText
        }
        MenuHover {
            icon: 24

            ToolIcon {
                name: "ellipsis"
                color: Theme.secondaryText
            }
        }
    }
}
