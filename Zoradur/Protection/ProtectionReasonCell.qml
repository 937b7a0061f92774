import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Why Protection blocked one connection: the kind as a tag, the list or agent-guard rule that
// matched, and, unless compact, the way to let the site through from now on.
RowLayout {
    id: root

    required property ProtectionViewServices services
    required property int kind
    required property string list
    required property string host
    property bool compact: false

    spacing: 6
    HoverTip.text: reason.explanation

    ProtectionReasonCellModel {
        id: reason
        services: root.services
        kind: root.kind
        list: root.list
        host: root.host
    }

    Tag {
        text: reason.tag
        color: reason.tracker ? Theme.blue : Theme.red
    }

    Text {
        Layout.fillWidth: true
        text: reason.listText
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(11)
        elide: Text.ElideRight
        maximumLineCount: 1
    }

    Item {
        Layout.minimumWidth: 4
    }

    ZoradurActionButton {
        visible: !root.compact
        text: qsTr("Allow site")
        verticalPadding: 1
        horizontalPadding: 5
        font: Theme.font(10.5, Font.Medium)
        HoverTip.text: reason.allowTip
        onClicked: reason.allowSite()
    }
}
