import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The popover's error alert: the first error of the traffic and diagnostics stores that has not
// been dismissed. OK, Return and Escape dismiss it; the next error, if any, follows.
Popup {
    id: root

    required property ContentViewModel content

    function follow() {
        if (root.content.alertShown && !root.visible)
            root.open();
        else if (!root.content.alertShown && root.visible)
            root.close();
    }

    x: parent ? (parent.width - width) / 2 : 0
    y: parent ? (parent.height - height) / 2 : 0
    width: 280
    modal: true
    focus: true
    padding: 16
    closePolicy: Popup.CloseOnEscape
    Component.onCompleted: root.follow()
    onClosed: {
        root.content.dismissAlert();
        followLater.restart();
    }

    // Opening and closing wait for the event loop, so that a popup never reopens while it is
    // still closing.
    Timer {
        id: followLater
        interval: 0
        onTriggered: root.follow()
    }

    Connections {
        target: root.content

        function onAlertChanged() {
            followLater.restart();
        }
    }

    background: Rectangle {
        radius: 10
        color: Theme.ink
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.1)
    }

    contentItem: ColumnLayout {
        spacing: 10
        Keys.onReturnPressed: root.close()
        Keys.onEnterPressed: root.close()

        Text {
            Layout.fillWidth: true
            text: qsTr("Zoradur")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(13, Font.Bold)
            Accessible.role: Accessible.Heading
            Accessible.name: text
        }

        Text {
            Layout.fillWidth: true
            text: root.content.alertMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.primaryText
            font: Theme.font(12)
        }

        ZoradurProminentButton {
            Layout.alignment: Qt.AlignRight
            text: qsTr("OK")
            onClicked: root.close()
        }
    }
}
