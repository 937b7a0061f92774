pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// What the app list shows without rows: placeholder rows while the store loads, else why the
// list is empty (nothing matches, or nothing has used the network yet).
Item {
    id: root

    required property AppListViewModel list
    readonly property bool loading: root.list.shows === AppListViewModel.Loading
    readonly property bool filtered: root.list.shows === AppListViewModel.Filtered

    implicitHeight: root.loading ? placeholders.implicitHeight : message.implicitHeight + 60

    Column {
        id: placeholders

        visible: root.loading
        width: root.width
        Accessible.role: Accessible.StaticText
        Accessible.name: qsTr("Listening for connections…")

        Repeater {
            model: [118, 92, 140, 104, 126]

            delegate: Item {
                id: placeholder

                required property int modelData

                width: placeholders.width
                height: 40
                Accessible.ignored: true

                RowLayout {
                    anchors.fill: parent
                    anchors.leftMargin: 11
                    anchors.rightMargin: 11
                    anchors.topMargin: 5
                    anchors.bottomMargin: 5
                    spacing: 9

                    Rectangle {
                        implicitWidth: 20
                        implicitHeight: 20
                        radius: 5
                        color: Theme.alpha(Theme.white, 0.05)
                    }

                    Column {
                        spacing: 6

                        Rectangle {
                            width: placeholder.modelData
                            height: 8
                            radius: 4
                            color: Theme.alpha(Theme.white, 0.055)
                        }

                        Rectangle {
                            width: 64
                            height: 6
                            radius: 3
                            color: Theme.alpha(Theme.white, 0.035)
                        }
                    }

                    Item {
                        Layout.fillWidth: true
                    }

                    Repeater {
                        model: root.list.compact ? 0 : 4

                        delegate: Item {
                            implicitWidth: 80
                            implicitHeight: 7

                            Rectangle {
                                anchors.right: parent.right
                                width: 42
                                height: 7
                                radius: 3.5
                                color: Theme.alpha(Theme.white, 0.04)
                            }
                        }
                    }

                    Item {
                        implicitWidth: 54
                        implicitHeight: 7

                        Rectangle {
                            anchors.centerIn: parent
                            width: 40
                            height: 7
                            radius: 3.5
                            color: Theme.alpha(Theme.white, 0.04)
                        }
                    }
                }
            }
        }
    }

    ColumnLayout {
        id: message

        visible: !root.loading
        anchors.centerIn: parent
        width: root.width - 60
        spacing: 8

        SymbolImage {
            Layout.alignment: Qt.AlignHCenter
            symbol: root.filtered ? "magnifyingglass" : "antenna.radiowaves.left.and.right"
            pointSize: 24
            color: Theme.accent
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            text: root.filtered ? qsTr("No matching applications")
                                : qsTr("Listening for connections…")
            textFormat: Text.PlainText
            color: Theme.primaryText
            font: Theme.font(11, Font.Medium)
        }

        Text {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            text: root.filtered ? qsTr("Try another search or filter.")
                                : qsTr("App activity will appear here in a moment.")
            textFormat: Text.PlainText
            color: Theme.secondaryText
            font: Theme.font(11)
        }
    }
}
