pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The profiles of Settings: a strip of every profile with the add menu, then the shown
// profile's header, its access rows and, while it asks about new apps, the decide-for-me card.
Rectangle {
    id: root

    required property ApprovalContext context
    property ProfileFileInbox inbox: Services.profileInbox
    property bool confirmRemove: false

    // Opens the filter's set-up (the VPN row hands it on).
    signal setUpFilter

    Layout.fillWidth: true
    implicitHeight: column.implicitHeight + 24
    radius: 18
    color: Theme.alpha(Theme.white, 0.025)
    border.width: 1
    border.color: Theme.alpha(Theme.white, 0.06)

    ProfileSettingsSectionModel {
        id: section
        context: root.context
        inbox: root.inbox
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: 12
        spacing: 0

        // The strip: the chips scroll when they do not fit; the add menu stays at the end.
        Rectangle {
            Layout.fillWidth: true
            Layout.bottomMargin: 10
            implicitHeight: strip.implicitHeight + 6
            radius: height / 2
            color: Theme.alpha(Theme.white, 0.045)
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.06)

            RowLayout {
                id: strip
                anchors.fill: parent
                anchors.margins: 3
                spacing: 2

                ListView {
                    id: chips
                    Layout.fillWidth: true
                    Layout.maximumWidth: chips.contentWidth
                    implicitHeight: 28
                    orientation: ListView.Horizontal
                    spacing: 2
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    highlightRangeMode: ListView.ApplyRange
                    preferredHighlightBegin: chips.width / 2 - 40
                    preferredHighlightEnd: chips.width / 2 + 40
                    highlightMoveDuration: 200
                    currentIndex: section.shownIndex
                    model: section.chips

                    delegate: ProfileChip {
                        onPicked: id => section.shownID = id
                    }
                }

                Button {
                    id: addButton
                    enabled: section.canAddProfile
                    implicitWidth: 30
                    implicitHeight: 28
                    hoverEnabled: true
                    HoverTip.text: qsTr("Add a profile…")
                    Accessible.name: qsTr("Add a profile…")
                    onClicked: addMenu.popup(addButton, 0, addButton.height)
                    background: Rectangle {
                        radius: height / 2
                        color: addButton.hovered ? Theme.alpha(Theme.white, 0.08) : Theme.clear
                    }
                    contentItem: SymbolImage {
                        symbol: "plus"
                        pointSize: 11
                        color: Theme.secondaryText
                    }

                    ZoradurMenu {
                        id: addMenu
                        MenuItem {
                            text: qsTr("New profile…")
                            onTriggered: section.newProfile()
                        }
                        MenuItem {
                            text: qsTr("Import from a file…")
                            ToolTip.text: qsTr("Or drop the file onto this window.")
                            ToolTip.visible: hovered
                            onTriggered: section.importFile(Services.chooseProfileFile())
                        }
                    }
                }

                Item {
                    Layout.fillWidth: true
                }
            }
        }

        SettingsGroup {
            Layout.fillWidth: true

            ProfileHeaderRow {
                section: section
                onRemoveRequested: root.confirmRemove = true
            }

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: 1
                color: Theme.alpha(Theme.white, 0.05)
            }

            ProfileAccessRows {
                section: section
            }
        }

        DecideForMeCard {
            visible: section.showsDecideForMe
            Layout.fillWidth: true
            Layout.topMargin: 24
            context: root.context
            profileID: section.shownProfile
        }
    }

    Sheet {
        shown: root.confirmRemove
        title: section.removeTitle
        defaultButton: qsTr("Remove")
        cancelButton: qsTr("Cancel")
        onAccepted: {
            root.confirmRemove = false;
            section.removeShown();
        }
        onCancelled: root.confirmRemove = false

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 320
            text: qsTr("Its rules and schedules go too. This can’t be undone.")
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }

    // The editor opens for each request, new or for the shown profile, and says when it is
    // gone however it closed.
    ProfileEditorSheet {
        id: editorSheet
        context: root.context
        profileID: section.editorTarget === "new" ? "" : section.editorTarget
        onClosed: section.editorClosed()
    }

    Connections {
        target: section
        function onEditorChanged() {
            if (section.editorTarget.length > 0)
                editorSheet.open();
            else
                editorSheet.close();
        }
    }
}
