pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import QtQuick.Shapes
import Zoradur
import Zoradur.Kit

// Protection's blocks per day over the week, one button per day: a violet bar when compact, a
// stack of the groups' colours otherwise. A day's button asks for that day's blocked
// connections.
RowLayout {
    id: root

    required property ProtectionActivityModel activity

    signal select(date day)

    spacing: root.activity.compact ? 2 : 8

    Repeater {
        model: root.activity

        ZoradurActionButton {
            id: column

            required property date date
            required property int total
            required property string dayLabel
            required property string accessibleLabel
            required property string accessibleValue
            required property bool empty
            required property string compactPath
            required property string threatsPath
            required property string trackersPath
            required property string agentGuardPath

            Layout.fillWidth: true
            verticalPadding: 3
            horizontalPadding: 2
            cornerRadius: 6
            iconBox: 24
            Accessible.name: column.accessibleLabel
            Accessible.description: column.accessibleValue + "\n" + qsTr("Blocked attempts")
            onClicked: root.select(column.date)

            ColumnLayout {
                width: Math.max(implicitWidth, column.availableWidth)
                spacing: 4

                Text {
                    visible: !root.activity.compact
                    Layout.alignment: Qt.AlignHCenter
                    text: root.activity.countText(column.total)
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(11)
                    Accessible.ignored: true
                }

                Item {
                    Layout.alignment: Qt.AlignHCenter
                    implicitWidth: root.activity.barWidth
                    implicitHeight: root.activity.frameHeight
                    Accessible.ignored: true

                    Rectangle {
                        visible: column.empty
                        anchors.bottom: parent.bottom
                        width: parent.width
                        height: 1
                        color: Theme.alpha(Theme.secondaryText, 0.35)
                    }

                    Shape {
                        anchors.fill: parent
                        visible: !column.empty

                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.accent
                            PathSvg { path: column.compactPath }
                        }

                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.red
                            PathSvg { path: column.threatsPath }
                        }

                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.blue
                            PathSvg { path: column.trackersPath }
                        }

                        ShapePath {
                            strokeWidth: -1
                            fillColor: Theme.accent
                            PathSvg { path: column.agentGuardPath }
                        }
                    }
                }

                Text {
                    Layout.fillWidth: true
                    horizontalAlignment: Text.AlignHCenter
                    text: column.dayLabel
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.font(root.activity.compact ? 10 : 11)
                    fontSizeMode: Text.HorizontalFit
                    minimumPointSize: font.pointSize * 0.75
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
        }
    }
}
