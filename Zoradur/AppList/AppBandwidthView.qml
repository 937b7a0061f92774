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
        context: root.context
        name: root.name
        ids: root.ids
        bundlePath: root.bundlePath
        networkKeys: root.networkKeys
    }

    // The app's sites over the past 30 days, after its firewall section.
    DestinationHistorySection {
        Layout.fillWidth: true
        Layout.leftMargin: 16
        Layout.rightMargin: 16
        Layout.bottomMargin: 14
        visible: Services.destinationHistory !== null
        store: Services.trafficStore
        history: Services.destinationHistory
        name: root.name
        ids: root.ids
    }
}
