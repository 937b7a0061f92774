import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur.Kit

// The search box above filterable lists: a magnifying glass, the field, a clear button once
// something is typed, and optional trailing items placed inside it (a count, a filter menu).
Rectangle {
    id: root

    property alias text: field.text
    property alias placeholderText: field.placeholderText
    readonly property alias field: field
    default property alias trailing: trailingRow.data

    implicitWidth: row.implicitWidth + 18
    implicitHeight: Math.max(34, row.implicitHeight + 14)
    radius: 8
    color: Theme.alpha(Theme.white, 0.05)
    border.width: 1
    border.color: Theme.alpha(Theme.white, 0.08)

    RowLayout {
        id: row
        anchors.fill: parent
        anchors.leftMargin: 9
        anchors.rightMargin: 9
        anchors.topMargin: 7
        anchors.bottomMargin: 7
        spacing: 7

        Item {
            implicitWidth: 20
            implicitHeight: glass.implicitHeight

            SymbolImage {
                id: glass
                anchors.centerIn: parent
                symbol: "magnifyingglass"
                pointSize: 12
                color: Theme.secondaryText
            }
        }

        TextField {
            id: field
            padding: 0
            font: Theme.font(12)
            color: Theme.primaryText
            placeholderTextColor: Theme.alpha(Theme.secondaryText, 0.7)
            selectionColor: Theme.alpha(Theme.accent, 0.45)
            selectedTextColor: Theme.primaryText
            background: null
            Accessible.name: field.placeholderText
            Layout.fillWidth: true
        }

        ZoradurActionButton {
            visible: field.text !== ""
            iconOnly: true
            symbol: "xmark.circle.fill"
            HoverTip.text: qsTr("Clear search")
            Accessible.name: qsTr("Clear search")
            onClicked: field.clear()
        }

        Row {
            id: trailingRow
            spacing: 6
        }
    }
}
