import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The panel of the Wi-Fi and keep-awake menu-bar items, on the menus' dark surface. Its content
// arrives with the views of each item.
ZoradurMenuSurface {
    id: root

    required property string title

    implicitWidth: 360

    ColumnLayout {
        anchors.fill: parent
        spacing: 0

        Text {
            Layout.margins: 14
            text: root.title
            color: Theme.primaryText
            font: Theme.font(13, Font.DemiBold)
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }

        Item {
            Layout.fillHeight: true
        }
    }
}
