import QtQuick
import Zoradur
import Zoradur.Kit

// The large reading of an Overview card: one line that shrinks to 70% of its size before it
// is cut.
Text {
    id: value

    textFormat: Text.PlainText
    font: Theme.font(24, Font.Bold)
    color: Theme.primaryText
    maximumLineCount: 1
    elide: Text.ElideRight
    fontSizeMode: Text.HorizontalFit
    minimumPointSize: value.font.pointSize * 0.7
    Accessible.role: Accessible.StaticText
    Accessible.name: value.text
}
