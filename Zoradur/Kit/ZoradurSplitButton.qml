import QtQuick
import QtQml.Models
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// A two-part button: the face runs the main action ("Allow"), the caret beside it opens a menu
// of further choices for the same answer. Both share one rounded, tinted body; each half lights
// up on its own under the pointer. The menu's items are placed inside the button, or come from
// `choiceModel`, whose chosen rows are reported through `choiceTriggered`.
Item {
    id: root

    required property string title
    required property string symbol
    required property color tint
    property bool filled: false
    property string help: ""
    property string menuHelp: ""
    property string shortcut: ""
    default property alias choices: menu.contentData
    property MenuChoices choiceModel: null
    readonly property color labelColor: Looks.splitLabelColor(root.tint, root.filled)
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    signal clicked
    signal choiceTriggered(string action)

    implicitWidth: row.implicitWidth
    implicitHeight: 26
    // It never shrinks below its natural width.
    Layout.minimumWidth: implicitWidth
    Layout.maximumHeight: 26

    Rectangle {
        id: body
        anchors.fill: parent
        radius: 7
        color: Looks.splitBody(root.tint, root.filled)
    }

    Row {
        id: row
        height: parent.height

        AbstractButton {
            id: face
            height: parent.height
            hoverEnabled: true
            horizontalPadding: 11
            HoverTip.text: root.help
            Accessible.name: root.title
            onClicked: root.clicked()

            // Rounded on the leading side only: the highlight reaches past the face and is cut.
            background: Item {
                clip: true

                Rectangle {
                    width: parent.width + 8
                    height: parent.height
                    radius: 7
                    color: Looks.splitHighlight(root.tint, root.filled, face.hovered)

                    Behavior on color {
                        enabled: !root.reduceMotion
                        ColorAnimation {
                            duration: 120
                            easing.type: Easing.OutQuad
                        }
                    }
                }
            }

            contentItem: SymbolLabel {
                title: root.title
                symbol: root.symbol
                symbolSize: 11
                color: root.labelColor
                font: Theme.font(12, Font.DemiBold)
            }
        }

        Rectangle {
            width: 1
            height: parent.height
            color: Looks.splitDivider(root.tint, root.filled)
        }

        AbstractButton {
            id: caret
            width: 22
            height: parent.height
            hoverEnabled: true
            HoverTip.text: root.menuHelp
            //: Accessibility: the caret beside Allow or Block that opens its other choices; the argument is Allow or Block
            Accessible.name: qsTr("More ways to %1").arg(root.title.toLowerCase())
            onClicked: menu.open()

            background: Item {
                clip: true

                Rectangle {
                    x: -8
                    width: parent.width + 8
                    height: parent.height
                    radius: 7
                    color: Looks.splitHighlight(root.tint, root.filled, caret.hovered)

                    Behavior on color {
                        enabled: !root.reduceMotion
                        ColorAnimation {
                            duration: 120
                            easing.type: Easing.OutQuad
                        }
                    }
                }
            }

            contentItem: Item {
                SymbolImage {
                    anchors.centerIn: parent
                    symbol: "chevron.down"
                    pointSize: 8.5
                    color: root.labelColor
                }
            }

            ZoradurMenu {
                id: menu
                y: caret.height + 4
            }

            Instantiator {
                model: root.choiceModel
                delegate: MenuChoiceItem {
                    onChosen: actionId => root.choiceTriggered(actionId)
                }
                onObjectAdded: (index, object) => menu.insertItem(index, object as MenuItem)
                onObjectRemoved: (index, object) => menu.removeItem(object as MenuItem)
            }
        }
    }

    Shortcut {
        sequence: root.shortcut
        enabled: root.shortcut !== ""
        onActivated: root.clicked()
    }
}
