import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Stands in for an app's bandwidth panel until the bandwidth views arrive: the app's name and
// its firewall section, which the panel holds below the app's limit line.
ColumnLayout {
    id: root

    required property AppListContext context
    required property string name
    required property list<string> ids
    required property string bundlePath
    required property list<string> networkKeys

    spacing: 10

    Item {
        implicitHeight: 4
    }

    Text {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        text: root.name
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: Theme.primaryText
        font: Theme.font(13, Font.DemiBold)
        Accessible.role: Accessible.Heading
        Accessible.name: root.name
    }

    AppFirewallSection {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 14
        context: root.context
        name: root.name
        ids: root.ids
        bundlePath: root.bundlePath
        networkKeys: root.networkKeys
    }
}
