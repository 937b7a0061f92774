import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// The app's own table: upper-case column titles, a hairline, and a scrolling list of rows with
// alternating faint fills. The caller's delegate is a ZoradurTableRow whose children are the
// cells in column order; it finds its table itself. With `selectable`, a click on a row reports the new selection
// (`selectionToggled`); the caller keeps it in `selection` (the selected row's id).
Rectangle {
    id: root

    required property list<ZoradurColumn> columns
    required property var model
    required property Component delegate
    property bool selectable: false
    property var selection
    property bool translucent: false

    signal selectionToggled(var selection)

    radius: 9
    color: root.translucent ? Theme.clear : Theme.alpha(Theme.white, 0.02)

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        TableRowLayout {
            id: header
            table: root
            spacing: 12
            Layout.fillWidth: true
            Layout.leftMargin: 12
            Layout.rightMargin: 12
            Layout.topMargin: 8
            Layout.bottomMargin: 8
            Layout.preferredHeight: implicitHeight

            Repeater {
                model: root.columns

                Text {
                    required property ZoradurColumn modelData
                    text: modelData.title.toUpperCase()
                    textFormat: Text.PlainText
                    font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
                    color: Theme.secondaryText
                    elide: Text.ElideRight
                }
            }
        }

        Rectangle {
            implicitHeight: 1
            color: Theme.alpha(Theme.white, 0.06)
            Layout.fillWidth: true
        }

        ZoradurTableBody {
            columnOwner: root
            selectable: root.selectable
            selection: root.selection
            model: root.model
            delegate: root.delegate
            Layout.fillWidth: true
            Layout.fillHeight: true
            onSelectionToggled: selection => root.selectionToggled(selection)
        }
    }
}
