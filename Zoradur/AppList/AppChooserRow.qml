import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One choice of the app chooser: the icon, the title with its badge, the detail line and a
// check mark on the current choice.
ZoradurActionButton {
    id: root

    required property string title
    required property string detail
    required property bool current
    property string iconName: ""
    property string iconFile: ""
    property string badgeText: ""
    property bool noneRow: false

    leftInset: 4
    rightInset: 4
    horizontalPadding: 0
    verticalPadding: 0
    cornerRadius: 7
    tint: Theme.primaryText
    Accessible.name: root.title
    Accessible.selected: root.current

    background: Rectangle {
        x: 4
        width: root.width - 8
        radius: 7
        color: root.current ? Theme.alpha(Theme.accent, 0.16)
                            : Theme.alpha(Theme.white, root.hovered ? 0.05 : 0)
    }

    contentItem: RowLayout {
        spacing: 9

        Item {
            Layout.leftMargin: 14
            Layout.topMargin: 6
            Layout.bottomMargin: 6
            implicitWidth: 22
            implicitHeight: 22

            SymbolImage {
                anchors.centerIn: parent
                visible: root.noneRow
                symbol: "circle.dashed"
                pointSize: 15
                color: Theme.secondaryText
            }

            AppIcon {
                anchors.fill: parent
                visible: !root.noneRow
                name: root.iconName
                path: root.iconFile
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 1

            RowLayout {
                spacing: 5

                Text {
                    text: root.title
                    textFormat: Text.PlainText
                    elide: Text.ElideRight
                    color: Theme.primaryText
                    font: Theme.font(12, Font.Medium)
                }

                Tag {
                    visible: root.badgeText.length > 0
                    text: root.badgeText
                    color: Theme.accent
                }
            }

            Text {
                Layout.fillWidth: true
                text: root.detail
                textFormat: Text.PlainText
                elide: Text.ElideMiddle
                color: Theme.secondaryText
                font: Theme.font(10)
                HoverTip.text: root.detail
            }
        }

        SymbolImage {
            Layout.leftMargin: 4
            Layout.rightMargin: 14
            visible: root.current
            symbol: "checkmark"
            pointSize: 10
            color: Theme.accent
        }
    }
}
