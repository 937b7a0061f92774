import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import QtQuick.Templates as T
import Zoradur.Kit

// A modal dialog inside its window: a dark panel over the dimmed window with an optional
// title, the caller's content and an optional row of buttons. Escape and the cancel button
// say `cancelled`; Return and the default button say `accepted` while `defaultEnabled`. The
// sheet shows while `shown` holds and never closes itself: its owner answers the signals,
// usually by clearing what opened it.
Popup {
    id: root

    property bool shown: false
    property string title: ""
    // The buttons' texts; a button without a text is not shown.
    property string defaultButton: ""
    property string cancelButton: ""
    property bool defaultEnabled: true
    readonly property bool hasDefault: root.defaultButton.length > 0
    default property alias content: body.data

    signal accepted
    signal cancelled

    function accept() {
        if (root.hasDefault && root.defaultEnabled)
            root.accepted();
    }

    onShownChanged: root.shown ? root.open() : root.close()
    Component.onCompleted: {
        if (root.shown)
            root.open();
    }

    parent: T.Overlay.overlay
    anchors.centerIn: T.Overlay.overlay
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.NoAutoClose
    padding: 20
    width: Math.min(Math.max(implicitWidth, 320), parent ? parent.width - 40 : implicitWidth)

    T.Overlay.modal: Rectangle {
        color: Theme.alpha(Theme.black, 0.45)
    }

    background: Rectangle {
        radius: 12
        color: Theme.tipBackground
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.08)
    }

    // The popup's only item, so the popup takes its size.
    ColumnLayout {
        anchors.fill: parent
        spacing: 14
        Accessible.role: Accessible.Dialog
        Accessible.name: root.title

        // The sheet takes the keyboard while it is up; keys its content leaves alone end here.
        focus: true
        Keys.onEscapePressed: root.cancelled()
        Keys.onReturnPressed: root.accept()
        Keys.onEnterPressed: root.accept()

        Text {
            visible: root.title.length > 0
            Layout.fillWidth: true
            text: root.title
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(13, Font.DemiBold)
            wrapMode: Text.Wrap
            Accessible.role: Accessible.Heading
            Accessible.name: root.title
        }

        ColumnLayout {
            id: body
            Layout.fillWidth: true
            spacing: 8
        }

        RowLayout {
            visible: root.hasDefault || root.cancelButton.length > 0
            Layout.fillWidth: true
            spacing: 8

            Item {
                Layout.fillWidth: true
            }

            ZoradurActionButton {
                visible: root.cancelButton.length > 0
                text: root.cancelButton
                filled: true
                onClicked: root.cancelled()
            }

            ZoradurProminentButton {
                visible: root.hasDefault
                enabled: root.defaultEnabled
                text: root.defaultButton
                onClicked: root.accept()
            }
        }
    }
}
