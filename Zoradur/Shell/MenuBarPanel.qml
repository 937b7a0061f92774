import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The panel a menu-bar item opens, on the menus' dark surface. Its content arrives with the
// views of each item; the main item's panel ends in the status footer.
ZoradurMenuSurface {
    id: root

    required property string title
    property bool showsFooter: false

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

        ZoradurFooter {
            Layout.fillWidth: true
            visible: root.showsFooter
            horizontalPadding: 10

            FooterProtectionStatus { }

            FooterSettingsNotice {
                Layout.fillWidth: true
            }

            UpdateBadge {
                updates: Services.updates
            }
        }
    }
}
