import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Zoradur
import Zoradur.Kit

// The sheet of the oldest opened profile file: the preview, or the failure view.
Popup {
    id: root

    required property ApprovalContext context
    required property ProfileFileInbox inbox

    parent: T.Overlay.overlay
    anchors.centerIn: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 22
    width: preview.isFailure ? 400 : 460
    readonly property string first: root.inbox ? root.inbox.firstID : ""
    onFirstChanged: {
        if (root.first.length > 0)
            root.open();
    }
    Component.onCompleted: {
        if (root.first.length > 0)
            root.open();
    }
    // However it closes, the item leaves the queue.
    onClosed: root.inbox.removeFirst()

    ProfileFilePreviewModel {
        id: preview
        context: root.context
        inbox: root.inbox
    }

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.black, 0.45)
    }

    background: Rectangle {
        radius: 12
        color: Theme.tipBackground
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.08)
    }

    // One content item, so the sheet takes its size.
    ColumnLayout {
        spacing: 0

        ProfileFileFailure {
            visible: preview.isFailure
            Layout.fillWidth: true
            message: preview.message
            onClose: root.close()
        }

        ProfileFilePreview {
            visible: !preview.isFailure
            Layout.fillWidth: true
            preview: preview
            onClose: root.close()
        }
    }
}
