import QtQuick
import Zoradur.Kit

// The button that starts a check and shows that it runs: the icon turns into a spinner and the
// title into the busy title while the owner's work is `busy` or the check this button started
// has not returned. It never starts the check twice. `triggered` runs the check; work that goes
// on after the handler returns shows through `busy`.
Item {
    id: root

    property string title: qsTr("Check again")
    property string busyTitle: qsTr("Checking…")
    property string symbol: "arrow.clockwise"
    property bool iconOnly: false
    required property bool busy
    property string help: ""
    readonly property bool working: state.working

    signal triggered

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    RecheckState {
        id: state
        busy: root.busy
    }

    ZoradurActionButton {
        id: button
        anchors.fill: parent
        iconOnly: root.iconOnly
        // An icon-only button shows the style's spinner; a titled one shows its own.
        busy: root.iconOnly && state.working
        verticalPadding: 2
        horizontalPadding: 6
        enabled: !state.working
        font: Theme.font(11)
        HoverTip.text: root.help !== "" ? root.help : root.title
        Accessible.name: root.title
        onClicked: {
            if (state.begin()) {
                root.triggered()
                state.finish()
            }
        }

        Item {
            implicitWidth: root.iconOnly ? tool.implicitWidth : titled.implicitWidth
            implicitHeight: root.iconOnly ? tool.implicitHeight : titled.implicitHeight

            ToolIcon {
                id: tool
                visible: root.iconOnly
                name: root.symbol
                color: button.labelColor
            }

            Row {
                id: titled
                visible: !root.iconOnly
                spacing: 4

                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: 14
                    height: 14

                    SymbolImage {
                        anchors.centerIn: parent
                        opacity: root.working ? 0 : 1
                        symbol: root.symbol
                        pointSize: 11
                        color: button.labelColor
                    }

                    ButtonProgress {
                        anchors.centerIn: parent
                        visible: root.working
                    }
                }

                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.working ? root.busyTitle : root.title
                    textFormat: Text.PlainText
                    font: button.font
                    color: button.labelColor
                    maximumLineCount: 1
                    Accessible.ignored: true
                }
            }
        }
    }
}
