pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// The settings' choice of the app's icon: four tiles, the chosen one marked.
Row {
    id: root

    required property AppIconSetting setting

    spacing: 14
    leftPadding: 16
    rightPadding: 16
    topPadding: 14
    bottomPadding: 14
    Accessible.role: Accessible.Grouping
    Accessible.name: qsTr("App icon")

    Repeater {
        model: root.setting.choices

        delegate: Button {
            id: tile

            required property string modelData
            readonly property bool chosen: root.setting.choice === modelData

            padding: 0
            background: null
            Accessible.name: root.setting.title(modelData)
            Accessible.selected: tile.chosen
            onClicked: root.setting.choice = modelData

            contentItem: Column {
                spacing: 6

                Rectangle {
                    width: 60
                    height: 60
                    radius: 13
                    clip: true
                    color: root.setting.tileColor(tile.modelData, false)
                    border.width: tile.chosen ? 2 : 1
                    border.color: tile.chosen ? Theme.accent : Theme.alpha(Theme.white, 0.12)

                    PlibShape {
                        anchors.fill: parent
                        anchors.margins: 8
                        color: root.setting.figureColor(tile.modelData, false)
                    }

                    // `system` shows its dark half on the right, the figure continuing in it.
                    Rectangle {
                        visible: tile.modelData === "system"
                        x: parent.width / 2
                        width: parent.width / 2
                        height: parent.height
                        clip: true
                        color: root.setting.tileColor(tile.modelData, true)

                        PlibShape {
                            x: 8 - parent.x
                            y: 8
                            width: 44
                            height: 44
                            color: root.setting.figureColor(tile.modelData, true)
                        }
                    }
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: root.setting.title(tile.modelData)
                    color: Theme.primaryText
                    font: Theme.font(11)
                }
            }
        }
    }
}
