import QtQuick
import Zoradur.Kit

// A sheet over a window-sized view, counting what its keys and buttons say.
Item {
    id: probe

    property int accepted: 0
    property int cancelled: 0
    property alias shown: sheet.shown
    property alias defaultEnabled: sheet.defaultEnabled

    implicitWidth: 480
    implicitHeight: 300

    Sheet {
        id: sheet
        objectName: "sheet"
        title: "Rename"
        defaultButton: "Save"
        cancelButton: "Cancel"
        onAccepted: probe.accepted += 1
        onCancelled: probe.cancelled += 1

        Text {
            text: "What the sheet asks"
            color: Theme.primaryText
        }
    }
}
