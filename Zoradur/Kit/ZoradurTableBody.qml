import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// The scrolling rows of a ZoradurTable. Its rows read the table's columns, selectability and
// selection through it, and report clicks to it.
ListView {
    // The table, whose `columns` the cells follow.
    required property QtObject columnOwner
    required property bool selectable
    required property var selection

    signal selectionToggled(var selection)

    clip: true
    boundsBehavior: Flickable.StopAtBounds
    ScrollBar.vertical: ZoradurScrollBar {}
}
