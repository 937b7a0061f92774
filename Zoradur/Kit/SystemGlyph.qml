import QtQuick
import Zoradur.Kit

// A symbol by name at a point size and weight, for names the public symbol set may lack: the
// app's own symbol, a system symbol, a public replacement ("airdrop", "bluetooth"), or at last
// a circle. Its colour is the caller's.
SymbolImage {
    id: root

    required property string name
    property real size: 12
    property int weight: Font.Normal

    symbol: Kit.glyphSymbol(root.name, root.size, root.weight)
    pointSize: root.size
}
