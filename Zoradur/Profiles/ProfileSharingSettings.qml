pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// "Profile files": writes a profile to a file, reads one, and shows each opened file in turn,
// oldest first: its preview, or why it could not be read.
SettingsRow {
    id: root

    required property ApprovalContext context
    property ProfileFileInbox inbox: Services.profileInbox

    title: qsTr("Profile files")
    detail: sharing.detail
    icon: "person.2"
    divider: true

    ProfileSharingModel {
        id: sharing
        context: root.context
        inbox: root.inbox
    }

    ZoradurActionButton {
        id: exportButton
        text: qsTr("Export…")
        filled: true
        onClicked: exportMenu.popup(exportButton, 0, exportButton.height)

        ZoradurMenu {
            id: exportMenu

            Instantiator {
                model: sharing.exportable
                delegate: MenuItem {
                    id: entry

                    required property string id
                    required property string title

                    text: entry.title
                    onTriggered: {
                        sharing.startExport();
                        sharing.exportProfile(entry.id, Services.chooseProfileSaveLocation(
                                                  sharing.exportFileName(entry.id)));
                    }
                }
                onObjectAdded: (index, object) => exportMenu.insertItem(index, object as MenuItem)
                onObjectRemoved: (index, object) => exportMenu.removeItem(object as MenuItem)
            }
        }
    }

    ZoradurActionButton {
        text: qsTr("Import…")
        filled: true
        onClicked: sharing.importFile(Services.chooseProfileFile())
    }

    // A new oldest item is shown; closing its sheet takes it off the queue, and the next one
    // follows.
    ProfileFileSheet {
        context: root.context
        inbox: root.inbox
    }
}
