import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The table page: the applications on the left, the searchable socket table in the middle and
// the selected socket's inspector on the right, in resizable columns on a faintly lit card.
Rectangle {
    id: page

    required property ConnectionsWorkspace workspace

    radius: 12
    color: Theme.alpha(Theme.white, 0.025)

    SplitView {
        anchors.fill: parent
        orientation: Qt.Horizontal

        ScrollView {
            SplitView.minimumWidth: 150
            SplitView.preferredWidth: 180
            SplitView.maximumWidth: 240
            contentWidth: availableWidth

            ApplicationList {
                width: parent.width
                workspace: page.workspace
            }
        }

        ColumnLayout {
            SplitView.minimumWidth: 400
            SplitView.fillWidth: true
            spacing: 10

            ZoradurSearchField {
                placeholderText: qsTr("Find an address, process or state")
                text: page.workspace.query
                Layout.fillWidth: true
                Layout.topMargin: 10
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                field.onTextEdited: page.workspace.query = text
            }

            SocketTable {
                workspace: page.workspace
                Layout.fillWidth: true
                Layout.fillHeight: true
                Layout.leftMargin: 10
                Layout.rightMargin: 10
                Layout.bottomMargin: 10
                HoverTip.text: qsTr("Listening does not mean an incoming connection; Linux doesn’t say which side opened it.")
            }
        }

        ScrollView {
            SplitView.minimumWidth: 240
            SplitView.preferredWidth: 280
            SplitView.maximumWidth: 360
            contentWidth: availableWidth

            Item {
                width: parent.width
                implicitHeight: page.workspace.hasSelectedSocket ? detail.implicitHeight
                                                                 : placeholder.implicitHeight

                SocketDetail {
                    id: detail
                    width: parent.width
                    visible: page.workspace.hasSelectedSocket
                    workspace: page.workspace
                    padding: 16
                }

                InspectorPlaceholder {
                    id: placeholder
                    width: parent.width
                    visible: !page.workspace.hasSelectedSocket
                    padding: 18
                }
            }
        }
    }
}
