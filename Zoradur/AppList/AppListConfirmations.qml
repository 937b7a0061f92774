import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app list's two confirmations: blocking every app in the profile, and quitting or force
// quitting one process.
Item {
    id: root

    required property AppListViewModel list

    visible: false

    Sheet {
        shown: root.list.confirmBlockAll
        title: root.list.blockAllQuestion
        defaultButton: qsTr("Block all")
        cancelButton: qsTr("Cancel")
        onAccepted: root.list.acceptBlockAll()
        onCancelled: root.list.cancelBlockAll()

        Text {
            Layout.fillWidth: true
            text: qsTr("This includes system services. With filtering on, apps lose internet access until you allow them again.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }

    Sheet {
        shown: root.list.confirmStop
        title: root.list.stopTitle
        defaultButton: root.list.stopButton
        cancelButton: qsTr("Cancel")
        onAccepted: root.list.acceptStop()
        onCancelled: root.list.cancelStop()

        Text {
            Layout.fillWidth: true
            visible: root.list.stopMessage.length > 0
            text: root.list.stopMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }
}
