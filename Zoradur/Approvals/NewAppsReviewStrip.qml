import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// On the rules page: how many apps connected without a rule while new apps were allowed and
// listed, a few of their names, and "Review", which opens the sheet. Nothing shows while no
// listed app lacks a rule.
Item {
    id: root

    property bool reviewing: false
    // What the strip acts through: the app's, unless a host of the view gives another.
    property ApprovalContext context: Services.approvals

    visible: review.count > 0
    implicitWidth: strip.implicitWidth
    implicitHeight: root.visible ? strip.implicitHeight : 0
    Layout.fillWidth: true

    NewAppsReviewModel {
        id: review
        context: root.context
        icons: Kit.appIcons
    }

    CalloutBox {
        id: strip
        width: parent.width
        tint: Theme.blue

        RowLayout {
            Layout.fillWidth: true
            spacing: 8

            CompactStatusIcon {
                symbol: "list.bullet.rectangle"
                color: Theme.blue
            }

            Text {
                text: review.title
                textFormat: Text.PlainText
                color: Theme.primaryText
                font: Theme.font(11.5, Font.Medium)
            }

            Text {
                Layout.fillWidth: true
                text: review.names
                textFormat: Text.PlainText
                elide: Text.ElideRight
                maximumLineCount: 1
                color: Theme.secondaryText
                font: Theme.font(11)
            }

            ZoradurPillButton {
                text: qsTr("Review")
                tint: Theme.blue
                onClicked: root.reviewing = true
            }
        }
    }

    NewAppsReviewSheet {
        shown: root.reviewing
        review: review
        onDone: root.reviewing = false
    }
}
