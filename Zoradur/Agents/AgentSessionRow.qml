import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One agent run in the log's column: a dot while it runs, its title, what it reached and sent,
// and how many destinations deserve a look. A click shows it.
Item {
    id: row

    required property int index
    required property string title
    required property string summary
    required property bool running
    required property int reviewCount
    required property bool shown

    signal selected(int row)

    implicitHeight: label.implicitHeight + 16 + 1
    Accessible.role: Accessible.Button
    Accessible.name: row.title
    Accessible.description: row.summary
    Accessible.selected: row.shown
    Accessible.onPressAction: row.selected(row.index)

    Rectangle {
        anchors.fill: parent
        anchors.bottomMargin: 1
        color: row.shown ? Theme.alpha(Theme.accent, 0.16) : Theme.clear
    }

    Rectangle {
        visible: row.shown
        width: 2
        height: parent.height - 1
        color: Theme.accent
    }

    TapHandler {
        onTapped: row.selected(row.index)
    }

    RowLayout {
        id: label
        x: 12
        y: 8
        width: row.width - 24
        spacing: 9

        Rectangle {
            Layout.alignment: Qt.AlignTop
            Layout.topMargin: 5
            implicitWidth: 6
            implicitHeight: 6
            radius: 3
            color: row.running ? Theme.blue : Theme.alpha(Theme.secondaryText, 0.5)
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: row.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(12, Font.DemiBold)
                maximumLineCount: 1
                elide: Text.ElideRight
            }

            Text {
                Layout.fillWidth: true
                text: row.summary
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(10.5)
                maximumLineCount: 1
                elide: Text.ElideRight
            }
        }

        Tag {
            Layout.alignment: Qt.AlignTop
            visible: row.reviewCount >= 1
            text: String(row.reviewCount)
            color: Theme.red
            HoverTip.text: qsTr("Destinations to review")
        }
    }

    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: Theme.alpha(Theme.white, 0.05)
    }
}
