pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The filter's set-up: the phase the filter is in, what it means and what can be done about
// it. The full form sits in a sheet of Settings, the compact one in the footer's popover.
Item {
    id: root

    required property ApprovalContext context
    property bool compact: false
    // A phase shown whatever the filter does (previews); -1 for none.
    property int forced: -1

    signal dismissed

    implicitWidth: root.compact ? 320 : 400
    focus: true
    Keys.onReturnPressed: {
        if (setup.defaultAction >= 0 && setup.act(setup.defaultAction))
            root.dismissed();
    }
    Keys.onEscapePressed: {
        if (setup.cancels)
            root.dismissed();
    }
    implicitHeight: column.implicitHeight + 2 * column.anchors.margins

    FilterSetupModel {
        id: setup
        context: root.context
        compact: root.compact
        forced: root.forced
    }

    ZoradurGlassGradient {
        visible: !root.compact
        anchors.fill: parent
    }

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: root.compact ? 18 : 28
        spacing: 0

        SymbolImage {
            visible: !root.compact
            symbol: "shield.lefthalf.filled"
            pointSize: 30
            color: Theme.accent
            Accessible.ignored: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.topMargin: root.compact ? 0 : 16
            spacing: 8

            SymbolImage {
                visible: setup.headlineShield
                Layout.alignment: Qt.AlignTop
                symbol: "shield.lefthalf.filled"
                pointSize: root.compact ? 15 : 20
                color: Theme.accent
                Accessible.ignored: true
            }

            Text {
                Layout.fillWidth: true
                text: setup.headline
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(root.compact ? 15 : 20, Font.Bold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }
        }

        Text {
            Layout.fillWidth: true
            Layout.topMargin: 8
            text: setup.detail
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            lineHeight: 1.1
            color: setup.detailIsFailure ? Theme.red : Theme.secondaryText
            font: Theme.font(13)
        }

        RowLayout {
            visible: setup.buttons.count > 0
            Layout.fillWidth: true
            Layout.topMargin: root.compact ? 12 : 24
            spacing: 10

            Repeater {
                model: setup.buttons

                delegate: Item {
                    id: item

                    required property int kind
                    required property int action
                    required property string title
                    required property int style
                    required property bool prominent
                    required property bool enabled

                    // Kinds: 0 button, 1 flexible space, 2 activity indicator. Styles: 0
                    // prominent, 1 popover action, 2 standard.
                    Layout.fillWidth: item.kind === 1
                    readonly property size buttonSize: item.style === 0
                        ? Qt.size(prominentButton.implicitWidth, prominentButton.implicitHeight)
                        : (item.style === 1
                           ? Qt.size(popoverButton.implicitWidth, popoverButton.implicitHeight)
                           : Qt.size(standardButton.implicitWidth, standardButton.implicitHeight))
                    implicitWidth: item.kind === 1 ? 0 : (item.kind === 2 ? 16 : item.buttonSize.width)
                    implicitHeight: item.kind === 2 ? 16 : item.buttonSize.height

                    Spinner {
                        visible: item.kind === 2
                        anchors.fill: parent
                    }

                    function run() {
                        if (setup.act(item.action))
                            root.dismissed();
                    }

                    ZoradurProminentButton {
                        id: prominentButton
                        visible: item.kind === 0 && item.style === 0
                        text: item.title
                        enabled: item.enabled
                        onClicked: item.run()
                    }

                    ZoradurPopoverActionButton {
                        id: popoverButton
                        visible: item.kind === 0 && item.style === 1
                        text: item.title
                        prominent: item.prominent
                        enabled: item.enabled
                        onClicked: item.run()
                    }

                    ZoradurActionButton {
                        id: standardButton
                        visible: item.kind === 0 && item.style === 2
                        text: item.title
                        enabled: item.enabled
                        onClicked: item.run()
                    }
                }
            }
        }
    }
}
