import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

// One titled panel of the kit gallery.
Panel {
    id: root

    required property string title
    default property alias content: column.data

    padding: 14
    Layout.alignment: Qt.AlignTop
    Layout.fillWidth: true

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 10

        Text {
            text: root.title
            textFormat: Text.PlainText
            font: Theme.font(13, Font.DemiBold)
            color: Theme.primaryText
        }
    }
}
