import QtQuick
import QtQuick.Window
import Zoradur
import Zoradur.Kit

// The "approvals" window: a floating panel that asks about the connections the filter holds.
// Its content is made anew each time it opens, so its paging starts again; it closes itself
// when nothing waits any more.
Window {
    id: window

    title: qsTr("Approve connections")
    width: 480
    height: Math.max(1, content.item ? (content.item as ApprovalsView).implicitHeight : 1)

    // The window manager's frame is off; the background moves the window.
    FloatingWindow {
        anchors.fill: parent
    }

    WindowChrome {
        anchors.fill: parent
        clear: true
    }

    ApprovalGlass {
        anchors.fill: parent
    }

    Loader {
        id: content
        anchors.fill: parent
        active: window.visible
        sourceComponent: ApprovalsView {
            context: Services.approvals
        }
    }

    Connections {
        target: content.item as ApprovalsView
        function onDismissRequested() {
            window.close();
        }
    }
}
