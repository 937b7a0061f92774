import QtQuick
import QtQuick.Window
import Zoradur

// The "approvals" window, shown when connections wait for the person's decision.
Window {
    title: qsTr("Approve connections")
    width: approvals.implicitWidth
    height: approvals.implicitHeight

    ApprovalsView {
        id: approvals
        anchors.fill: parent
    }
}
