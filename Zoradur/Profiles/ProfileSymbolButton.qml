pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The profile's icon button: the chosen symbol, and a grid of the symbols a profile may use.
Item {
    id: root

    required property string symbol
    property bool open: false

    signal picked(string symbol)

    implicitWidth: 32
    implicitHeight: 32

    ZoradurActionButton {
        id: button
        anchors.fill: parent
        iconOnly: true
        iconBox: 32
        HoverTip.text: qsTr("Change icon")
        Accessible.name: qsTr("Icon")
        Accessible.description: root.symbol
        onClicked: root.open = !root.open

        Rectangle {
            anchors.fill: parent
            radius: 8
            color: Theme.alpha(Theme.accent, 0.16)

            SymbolImage {
                anchors.centerIn: parent
                symbol: root.symbol
                pointSize: 14
                color: Theme.accent
            }
        }
    }

    Popup {
        visible: root.open
        y: -implicitHeight - 6
        padding: 10
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.open = false

        background: ZoradurBackdrop {
            glow: true
        }

        GridLayout {
            columns: 7
            columnSpacing: 6
            rowSpacing: 6

            Repeater {
                model: ProfileSymbolList {}

                delegate: ZoradurActionButton {
                    id: cell

                    required property string name

                    iconOnly: true
                    Accessible.name: cell.name
                    Accessible.selected: cell.name === root.symbol
                    implicitWidth: 30
                    implicitHeight: 30
                    onClicked: {
                        root.open = false;
                        root.picked(cell.name);
                    }

                    Rectangle {
                        anchors.fill: parent
                        radius: 7
                        color: cell.name === root.symbol ? Theme.alpha(Theme.accent, 0.18)
                                                         : Theme.alpha(Theme.white, 0.04)

                        SymbolImage {
                            anchors.centerIn: parent
                            symbol: cell.name
                            pointSize: 13
                            color: cell.name === root.symbol ? Theme.accent : Theme.secondaryText
                        }
                    }
                }
            }
        }
    }
}
