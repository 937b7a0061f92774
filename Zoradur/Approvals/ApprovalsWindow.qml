import QtQuick
import QtQuick.Window
import Zoradur
import Zoradur.Kit

// The "approvals" window, shown when connections wait for the person's decision.
Window {
    title: qsTr("Approve connections")
    width: approvals.implicitWidth
    height: approvals.implicitHeight

    // A clear window under the dark glass; it moves when its background is dragged.
    WindowChrome {
        anchors.fill: parent
        clear: true
    }

    ApprovalGlass {
        anchors.fill: parent
    }

    ApprovalsView {
        id: approvals
        anchors.fill: parent
    }
}
