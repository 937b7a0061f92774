import QtQuick
import Zoradur.Kit

// A traffic figure whose "↑" and "↓" are drawn as arrows in the upload and download colours;
// everything else is shown exactly as written. Muted figures set their runs quieter.
Text {
    id: root

    required property string figure
    property bool muted: false

    text: Theme.textWithArrows(root.figure, root.muted)
    textFormat: Text.RichText
    color: Theme.primaryText
    font: Theme.bodyFont
    Accessible.name: root.figure
}
