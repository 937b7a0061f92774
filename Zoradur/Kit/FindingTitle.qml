import QtQuick
import Zoradur.Kit

// A finding's statement, after its glyph when it has one, shown as written. It wraps in the
// width it is given (or stays on one line, cut at the end); its natural width is one line.
Item {
    id: root

    required property string title
    property string glyph: ""
    property font font: Theme.font(12, Font.DemiBold)
    property color color: Theme.primaryText
    property bool singleLine: false
    readonly property real glyphSpace: root.glyph !== "" ? glyphView.implicitWidth + 4 : 0

    implicitWidth: root.glyphSpace + label.implicitWidth
    implicitHeight: Math.max(label.implicitHeight, root.glyph !== "" ? glyphView.implicitHeight : 0)

    SystemGlyph {
        id: glyphView
        y: Math.max(0, (label.lineHeightPixels - height) / 2)
        visible: root.glyph !== ""
        name: root.glyph
        size: 11
        weight: Font.Normal
        color: root.color
    }

    Text {
        id: label
        readonly property real lineHeightPixels: fontInfo.pixelSize * 1.35
        x: root.glyphSpace
        width: root.width - root.glyphSpace
        text: root.title
        textFormat: Text.PlainText
        font: root.font
        color: root.color
        wrapMode: root.singleLine ? Text.NoWrap : Text.Wrap
        elide: root.singleLine ? Text.ElideRight : Text.ElideNone
        maximumLineCount: root.singleLine ? 1 : 1000
    }
}
