pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The searchable checklist of apps, agents, services and websites a new rule can name; a
// typed host name can be ticked as a website before anything was seen for it.
ColumnLayout {
    id: root

    required property ProfileEditorSheetModel editor

    Layout.fillWidth: true
    spacing: 6

    RowLayout {
        Layout.fillWidth: true
        spacing: 6

        Text {
            text: root.editor.pickerHeader
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(11.5, Font.Medium)
        }

        Tag {
            visible: root.editor.pickedCount > 0
            text: qsTr("%1 chosen").arg(root.editor.pickedCount)
            color: root.editor.pickingAllow ? Theme.green : Theme.red
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurActionButton {
            visible: root.editor.pickedCount > 0
            text: qsTr("Clear")
            tint: Theme.accent
            horizontalPadding: 0
            verticalPadding: 0
            font: Theme.font(11, Font.Medium)
            onClicked: root.editor.clearPicked()
        }
    }

    Text {
        visible: !root.editor.hasCandidates
        Layout.fillWidth: true
        text: qsTr("Nothing seen yet. Apps show up here once they connect; you can add rules any time in Rules.")
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    ZoradurSearchField {
        visible: root.editor.hasCandidates
        Layout.fillWidth: true
        placeholderText: qsTr("Search apps, agents and services")
        text: root.editor.search
        onTextChanged: root.editor.search = text
    }

    Rectangle {
        visible: root.editor.hasCandidates
        Layout.fillWidth: true
        implicitHeight: 138
        radius: 9
        color: Theme.alpha(Theme.white, 0.035)
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.055)

        Text {
            visible: root.editor.candidates.count === 0
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.margins: 10
            text: qsTr("No results")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
        }

        ListView {
            anchors.fill: parent
            anchors.margins: 4
            clip: true
            spacing: 1
            model: root.editor.candidates
            ScrollBar.vertical: ZoradurScrollBar {}

            delegate: ZoradurCheckbox {
                id: row

                required property string id
                required property string name
                required property string detail
                required property string seen
                required property bool ticked

                width: ListView.view.width
                checkState: row.ticked ? Qt.Checked : Qt.Unchecked
                text: row.name
                Accessible.name: row.name
                onToggled: root.editor.setChecked(row.id, checkState === Qt.Checked)
                background: Rectangle {
                    radius: 6
                    color: row.ticked ? Theme.alpha(Theme.white, 0.05) : Theme.clear
                }
                contentItem: RowLayout {
                    spacing: 8

                    Item {
                        implicitWidth: 18
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 1

                        Text {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.primaryText
                            font: Theme.font(11.5)
                        }

                        Text {
                            visible: row.detail.length > 0
                            Layout.fillWidth: true
                            text: row.detail
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.secondaryText
                            font: Theme.font(10)
                        }
                    }

                    Text {
                        visible: row.seen.length > 0
                        text: row.seen
                        textFormat: Text.PlainText
                        color: Theme.secondaryText
                        font: Theme.font(10)
                    }
                }
            }
        }
    }

    Text {
        visible: root.editor.hasCandidates
        text: qsTr("Apps without a saved rule follow the profile’s default.")
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(10.5)
    }
}
