pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Templates as T
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// Where an app connected over the past 30 days and how much went to each site, in the app's
// panel; recording for this one app is switched here.
ColumnLayout {
    id: root

    required property TrafficStore store
    required property DestinationHistoryStore history
    required property string name
    property list<string> ids: []

    spacing: 6

    DestinationHistorySectionModel {
        id: model
        store: root.store
        history: root.history
        pasteboard: Services.pasteboard
        name: root.name
        ids: root.ids
    }

    ForgetSiteModel {
        id: forgetSite
        forgetting: Services.historyForgetting
    }

    // Asks before anything is forgotten: the app's history when `host` is empty, else the
    // host (and its subdomains) in every history.
    function confirm(title: string, host: string, subdomains: bool) {
        confirmation.title = title;
        confirmation.host = host;
        confirmation.subdomains = subdomains;
        confirmation.open();
    }

    function forgetConfirmed() {
        if (confirmation.host.length === 0) {
            model.forgetApp();
            return;
        }
        forgetSite.host = confirmation.host;
        forgetSite.subdomains = confirmation.subdomains;
        forgetSite.forget();
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8

        Text {
            text: qsTr("Past 30 days")
            color: Theme.primaryText
            font: Theme.font(11, Font.DemiBold)
            Accessible.role: Accessible.Heading
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurSwitch {
            text: qsTr("Keep for this app")
            font: Theme.font(11)
            checked: model.recorded
            HoverTip.text: model.switchTip
            onToggled: model.recorded = checked
        }
    }

    Repeater {
        model: model.rows

        delegate: RowLayout {
            id: row

            required property var modelData

            Layout.fillWidth: true
            Layout.topMargin: 3
            Layout.bottomMargin: 3
            spacing: 8

            Item {
                implicitWidth: 16
                implicitHeight: 14

                Text {
                    anchors.centerIn: parent
                    visible: row.modelData.flag.length > 0
                    text: row.modelData.flag
                    font: Theme.font(11)
                    HoverTip.text: row.modelData.region
                }

                SymbolImage {
                    anchors.centerIn: parent
                    visible: row.modelData.flag.length === 0
                    symbol: "globe"
                    pointSize: 11
                    color: Theme.secondaryText
                }
            }

            ColumnLayout {
                Layout.fillWidth: true
                spacing: 1

                Text {
                    Layout.fillWidth: true
                    text: row.modelData.label
                    textFormat: Text.PlainText
                    elide: Text.ElideMiddle
                    maximumLineCount: 1
                    color: Theme.primaryText
                    font: Theme.monospacedFont(11)
                    HoverTip.text: row.modelData.label
                }

                ArrowText {
                    figure: row.modelData.stats
                    muted: true
                    color: Theme.secondaryText
                    font: Theme.font(9)
                }
            }

            Item {
                Layout.minimumWidth: 6
            }

            Rectangle {
                implicitWidth: row.modelData.barWidth
                implicitHeight: 3
                radius: 1.5
                gradient: Gradient {
                    orientation: Gradient.Horizontal
                    GradientStop { position: 0; color: Theme.accent }
                    GradientStop { position: 1; color: Theme.blue }
                }
            }

            Text {
                Layout.preferredWidth: 58
                horizontalAlignment: Text.AlignRight
                text: row.modelData.bytes
                color: Theme.secondaryText
                font: Theme.monospacedFont(10)
            }

            TapHandler {
                acceptedButtons: Qt.RightButton
                enabled: row.modelData.host.length > 0
                onTapped: menu.popup()
            }

            ZoradurMenu {
                id: menu

                MenuItem {
                    text: qsTr("Copy %1").arg(row.modelData.host)
                    onTriggered: model.copyHost(row.modelData.host)
                }
                MenuSeparator {}
                MenuItem {
                    enabled: Services.historyForgetting !== null
                    text: qsTr("Forget %1…").arg(row.modelData.host)
                    onTriggered: root.confirm(qsTr("Forget %1 in every history?").arg(row.modelData.host),
                                              row.modelData.host, false)
                }
                MenuItem {
                    enabled: Services.historyForgetting !== null
                    text: qsTr("Forget %1 and its subdomains…").arg(row.modelData.host)
                    onTriggered: root.confirm(qsTr("Forget %1 and its subdomains in every history?").arg(row.modelData.host),
                                              row.modelData.host, true)
                }
            }
        }
    }

    Text {
        Layout.fillWidth: true
        Layout.topMargin: 2
        Layout.bottomMargin: 2
        visible: model.emptyText.length > 0
        text: model.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    RowLayout {
        Layout.fillWidth: true
        visible: model.rows.length > 0

        ZoradurActionButton {
            visible: model.showAllText.length > 0
            text: model.showAllText
            font: Theme.font(10.5, Font.Medium)
            tint: Theme.accent
            horizontalPadding: 0
            verticalPadding: 0
            Accessible.name: text
            onClicked: model.all = !model.all
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurActionButton {
            text: qsTr("Forget this app’s history…")
            font: Theme.font(10.5, Font.Medium)
            horizontalPadding: 0
            verticalPadding: 0
            Accessible.name: text
            onClicked: root.confirm(qsTr("Forget where %1 connected?").arg(root.name), "", false)
        }
    }

    Popup {
        id: confirmation

        property string title
        property string host
        property bool subdomains: false

        parent: T.Overlay.overlay
        anchors.centerIn: parent
        modal: true
        padding: 18
        closePolicy: Popup.CloseOnEscape

        background: Rectangle {
            radius: 10
            color: Theme.ink
            border.width: 1
            border.color: Theme.alpha(Theme.white, 0.1)
        }

        contentItem: ColumnLayout {
            spacing: 8

            Text {
                Layout.maximumWidth: 320
                text: confirmation.title
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(13, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                text: qsTr("This can’t be undone.")
                color: Theme.secondaryText
                font: Theme.font(11)
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                Layout.topMargin: 6
                spacing: 8

                ZoradurActionButton {
                    text: qsTr("Cancel")
                    Accessible.name: text
                    onClicked: confirmation.close()
                }

                ZoradurProminentButton {
                    text: qsTr("Forget")
                    fill: Theme.red
                    onClicked: {
                        root.forgetConfirmed();
                        confirmation.close();
                    }
                }
            }
        }
    }
}
