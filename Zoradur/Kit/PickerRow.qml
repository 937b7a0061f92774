import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Shapes
import Zoradur.Kit

// One option of a picker's list: its title and, on the chosen one, a check mark that keeps its
// place either way so titles never shift. The first and last rows of a short list are rounder.
AbstractButton {
    id: control

    required property string title
    required property var value
    required property bool selected
    required property real topRadius
    required property real bottomRadius

    signal chosen(var value)

    hoverEnabled: true
    horizontalPadding: 9
    verticalPadding: 5
    implicitHeight: 28 - 1
    Accessible.role: Accessible.ListItem
    Accessible.name: control.title
    Accessible.selected: control.selected
    onClicked: control.chosen(control.value)

    contentItem: RowLayout {
        spacing: 10

        Text {
            text: control.title
            textFormat: Text.PlainText
            maximumLineCount: 1
            font: Theme.font(12)
            color: Theme.primaryText
            Accessible.ignored: true
        }

        Item {
            Layout.fillWidth: true
            Layout.minimumWidth: 14
        }

        SymbolImage {
            opacity: control.selected ? 1 : 0
            symbol: "checkmark"
            pointSize: 10
            color: Theme.accent
        }
    }

    background: Shape {
        ShapePath {
            strokeWidth: -1
            strokeColor: Theme.clear
            fillColor: Theme.alpha(Theme.white, (control.selected ? 0.06 : 0)
                                   + Looks.actionFillOpacity(false, control.enabled,
                                                             control.pressed, control.hovered))
            PathSvg {
                path: Looks.roundedRectPath(control.width, control.height, control.topRadius,
                                            control.bottomRadius)
            }
        }
    }
}
