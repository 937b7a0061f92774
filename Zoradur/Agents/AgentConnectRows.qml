pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The detected agents, one row each with its icon, name, status line and the control that
// connects, updates, retries or disconnects it: a plain list in settings, separate cards in the
// onboarding.
ColumnLayout {
    id: root

    required property AgentConnectStore store
    property bool cards: false

    spacing: root.cards ? 7 : 0

    AgentConnectRowsModel {
        id: rows
        store: root.store
    }

    Repeater {
        model: rows

        delegate: ColumnLayout {
            id: row

            required property string identity
            required property string name
            required property string appPath
            required property string letter
            required property string brandSymbol
            required property color brandColor
            required property string statusLine
            required property int tone
            required property int control
            required property string buttonTitle
            required property bool offersDisconnect
            required property bool connected
            required property bool last
            readonly property bool reduceMotion: KitEnvironment.reduceMotion

            Layout.fillWidth: true
            spacing: 0

            Rectangle {
                Layout.fillWidth: true
                implicitHeight: content.implicitHeight
                                + (root.cards ? 20 : 18)
                Layout.minimumHeight: root.cards ? 0 : 46
                radius: root.cards ? 10 : 0
                color: !root.cards ? Theme.clear
                                   : Theme.alpha(row.connected ? Theme.blue : Theme.white,
                                                 row.connected ? 0.06 : 0.04)
                border.width: root.cards ? 1 : 0
                border.color: Theme.alpha(row.connected ? Theme.blue : Theme.white,
                                          row.connected ? 0.18 : 0.06)

                Behavior on color {
                    enabled: !row.reduceMotion
                    ColorAnimation {
                        duration: 180
                        easing.type: Easing.OutQuad
                    }
                }

                RowLayout {
                    id: content
                    anchors.fill: parent
                    anchors.leftMargin: root.cards ? 12 : 16
                    anchors.rightMargin: root.cards ? 12 : 16
                    anchors.topMargin: root.cards ? 10 : 9
                    anchors.bottomMargin: root.cards ? 10 : 9
                    spacing: 12

                    AgentAppIcon {
                        appPath: row.appPath
                        brandSymbol: row.brandSymbol
                        brandColor: row.brandColor
                        letter: row.letter
                        size: root.cards ? 32 : 26
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        Accessible.role: Accessible.StaticText
                        Accessible.name: row.name + ", " + row.statusLine

                        Text {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.primaryText
                            font: root.cards ? Theme.font(13, Font.DemiBold)
                                             : Theme.font(12.5, Font.Medium)
                        }

                        TextEdit {
                            id: status

                            // Set once the row is built: only later lines fade in.
                            property bool settled: false

                            Layout.fillWidth: true
                            text: row.statusLine
                            textFormat: TextEdit.PlainText
                            readOnly: true
                            selectByMouse: true
                            wrapMode: TextEdit.Wrap
                            font: Theme.font(11)
                            color: row.tone === AgentConnectRowsModel.Error ? Theme.red
                                 : row.tone === AgentConnectRowsModel.Attention ? Theme.amber
                                 : Theme.secondaryText
                            selectionColor: Theme.alpha(Theme.accent, 0.35)

                            // A new line fades in over the old one's place.
                            onTextChanged: {
                                if (status.settled && !row.reduceMotion)
                                    fadeIn.restart();
                            }
                            Component.onCompleted: status.settled = true

                            NumberAnimation on opacity {
                                id: fadeIn
                                running: false
                                from: 0.2
                                to: 1
                                duration: 180
                                easing.type: Easing.OutQuad
                            }
                        }
                    }

                    Item {
                        Layout.minimumWidth: root.cards ? 10 : 16
                    }

                    Item {
                        implicitWidth: 22
                        implicitHeight: 22
                        visible: row.control === AgentConnectRowsModel.Spinner
                        Accessible.role: Accessible.ProgressBar
                        Accessible.name: qsTr("Connecting…")

                        Spinner {
                            anchors.centerIn: parent
                            color: Theme.accent
                        }
                    }

                    SymbolImage {
                        visible: root.cards && row.control === AgentConnectRowsModel.Connected
                        symbol: "checkmark.circle.fill"
                        pointSize: 17
                        color: Theme.blue
                        scale: visible ? 1 : 0.6
                        Accessible.role: Accessible.StaticText
                        Accessible.name: qsTr("Connected")

                        Behavior on scale {
                            enabled: !row.reduceMotion
                            NumberAnimation {
                                duration: 180
                                easing.type: Easing.OutQuad
                            }
                        }
                    }

                    ConnectedStatus {
                        visible: !root.cards && row.control === AgentConnectRowsModel.Connected
                        disconnectTitle: qsTr("Disconnect")
                        onClicked: rows.disconnectAgent(row.identity)
                    }

                    AgentMenuButton {
                        visible: !root.cards && row.control === AgentConnectRowsModel.Button
                                 && row.offersDisconnect
                        title: row.buttonTitle
                        onClicked: rows.connectAgent(row.identity)
                        onDisconnectClicked: rows.disconnectAgent(row.identity)
                    }

                    ZoradurActionButton {
                        visible: !root.cards && row.control === AgentConnectRowsModel.Button
                                 && !row.offersDisconnect
                        text: row.buttonTitle
                        filled: true
                        font: Theme.font(12)
                        onClicked: rows.connectAgent(row.identity)
                    }

                    ZoradurPillButton {
                        visible: root.cards && row.control === AgentConnectRowsModel.Button
                        text: row.buttonTitle
                        tint: Theme.accent
                        onClicked: rows.connectAgent(row.identity)
                    }
                }
            }

            Rectangle {
                visible: !root.cards && !row.last
                Layout.fillWidth: true
                Layout.leftMargin: 54
                implicitHeight: 1
                color: Theme.alpha(Theme.white, 0.05)
            }
        }
    }
}
