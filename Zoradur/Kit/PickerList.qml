pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// The pop-up list of a ZoradurPicker: the search field when the picker has one, then the rows
// (scrolling when searchable), or "No results" when the search matches nothing.
ColumnLayout {
    id: root

    required property PickerModel model

    signal chosen(var value)

    spacing: 0
    width: Math.max(implicitWidth, root.model.showsSearch ? 240 : 0)

    ZoradurTextField {
        visible: root.model.showsSearch
        // Typing goes straight into the search as soon as the list opens.
        focus: root.model.showsSearch
        placeholderText: root.model.promptText
        text: root.model.search
        Accessible.name: root.model.promptText
        Layout.margins: 8
        Layout.fillWidth: true
        onTextEdited: root.model.search = text
    }

    Rectangle {
        visible: root.model.showsSearch
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.1)
        Layout.fillWidth: true
    }

    Text {
        visible: root.model.showsNoResults
        padding: 16
        text: qsTr("No results")
        textFormat: Text.PlainText
        font: Theme.font(11)
        color: Theme.secondaryText
    }

    ListView {
        visible: root.model.showsSearch && !root.model.showsNoResults
        clip: true
        model: root.model
        spacing: 1
        topMargin: 6
        bottomMargin: 6
        leftMargin: 6
        rightMargin: 6
        implicitHeight: root.model.listHeight
        implicitWidth: 150
        Layout.fillWidth: true
        ScrollBar.vertical: ZoradurScrollBar {
            policy: ScrollBar.AlwaysOn
        }
        delegate: PickerRow {
            width: ListView.view.width - 12
            onChosen: value => root.chosen(value)
        }
    }

    Column {
        visible: !root.model.showsSearch
        spacing: 1
        padding: 6
        Layout.minimumWidth: 150

        Repeater {
            model: root.model

            PickerRow {
                width: Math.max(implicitWidth, 150 - 12)
                onChosen: value => root.chosen(value)
            }
        }
    }
}
