import QtQuick
import Zoradur.Kit

// The label layer of a ZoradurActionButton: the symbol and text (or room for the caller's own
// items), hidden but still sizing the button while busy, with the spinner over it.
Item {
    id: root

    required property string text
    required property string symbol
    required property real symbolSize
    required property font font
    required property color labelColor
    required property real labelOpacity
    required property bool busy
    required property color spinnerTint
    // The size of the caller's own label, which the button places itself; -1 for none.
    required property real customWidth
    required property real customHeight
    readonly property bool hasCustomLabel: root.customWidth >= 0

    implicitWidth: root.hasCustomLabel ? root.customWidth : labelRow.implicitWidth
    implicitHeight: root.hasCustomLabel ? root.customHeight : labelRow.implicitHeight

    Item {
        anchors.fill: parent
        opacity: root.busy ? 0 : root.labelOpacity

        Row {
            id: labelRow
            anchors.centerIn: parent
            visible: !root.hasCustomLabel
            spacing: 5

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.symbol !== ""
                symbol: root.symbol
                pointSize: root.symbolSize
                color: root.labelColor
            }

            Text {
                anchors.verticalCenter: parent.verticalCenter
                visible: root.text !== ""
                text: root.text
                textFormat: Text.PlainText
                font: root.font
                color: root.labelColor
                Accessible.ignored: true
            }
        }
    }

    ButtonProgress {
        anchors.centerIn: parent
        visible: root.busy
        tint: root.spinnerTint
    }
}
