pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The card of the current item: who wants to connect and where, what it is, and the answers.
// A new item fades in; Ctrl+Return answers Allow and Ctrl+Backspace Block, for good.
ColumnLayout {
    id: root

    required property ApprovalsViewModel approvals
    readonly property bool reduceMotion: KitEnvironment.reduceMotion

    component CardLine: RowLayout {
        id: line

        required property string text
        required property string symbol
        required property int tone
        required property bool isPath
        property real pointSize: 11

        Layout.fillWidth: true
        spacing: 5

        SymbolImage {
            visible: line.symbol !== ""
            Layout.alignment: Qt.AlignTop
            symbol: line.symbol
            pointSize: line.pointSize
            color: label.color
        }

        TextEdit {
            id: label
            Layout.fillWidth: true
            text: line.text
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: line.isPath
            wrapMode: line.isPath ? TextEdit.NoWrap : TextEdit.Wrap
            clip: line.isPath
            // Plain, pale, warning (amber), failure (red).
            color: [Theme.primaryText, Theme.secondaryText, Theme.amber, Theme.red][line.tone]
            font: Theme.font(line.pointSize, line.tone === 2 ? Font.Medium : Font.Normal)
            selectionColor: Theme.alpha(Theme.accent, 0.45)
            Accessible.role: Accessible.StaticText
            Accessible.name: line.text
        }
    }

    spacing: 12

    Connections {
        target: root.approvals
        function onCurrentIDChanged() {
            if (!root.reduceMotion)
                fade.restart();
        }
    }

    NumberAnimation {
        id: fade
        target: root
        property: "opacity"
        from: 0
        to: 1
        duration: 200
        easing.type: Easing.OutQuad
    }

    // The title row.
    RowLayout {
        Layout.fillWidth: true
        spacing: 10

        Item {
            implicitWidth: 36
            implicitHeight: 36

            Rectangle {
                visible: root.approvals.featureSymbol !== ""
                anchors.fill: parent
                radius: 9
                color: Theme.alpha(Theme.white, 0.06)

                SymbolImage {
                    anchors.centerIn: parent
                    symbol: root.approvals.featureSymbol
                    pointSize: 17
                    color: Theme.secondaryText
                }
            }

            AppIcon {
                visible: root.approvals.featureSymbol === ""
                anchors.centerIn: parent
                scale: 1.6
                name: root.approvals.iconName
                path: root.approvals.iconPath
            }
        }

        ColumnLayout {
            Layout.fillWidth: true
            spacing: 2

            Text {
                Layout.fillWidth: true
                text: root.approvals.cardTitle
                textFormat: Text.PlainText
                wrapMode: Text.Wrap
                color: Theme.primaryText
                font: Theme.font(14, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            Text {
                Layout.fillWidth: true
                visible: text !== ""
                text: root.approvals.cardSubtitle
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }
    }

    // The description: warnings, what it is and what breaks, who it is.
    ColumnLayout {
        Layout.fillWidth: true
        spacing: 6

        Repeater {
            model: root.approvals.warnings
            delegate: CardLine {}
        }

        Text {
            visible: root.approvals.unknownApp
            Layout.fillWidth: true
            text: root.approvals.unknownText
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.primaryText
            font: Theme.font(12)
        }

        Repeater {
            model: root.approvals.description
            delegate: CardLine {
                pointSize: 12
            }
        }

        ColumnLayout {
            visible: root.approvals.showsIdentity
            Layout.fillWidth: true
            spacing: 3

            Repeater {
                model: root.approvals.identity
                delegate: CardLine {}
            }
        }

        // A site: which destinations the answer covers.
        RowLayout {
            visible: !root.approvals.currentIsGroup
            Layout.fillWidth: true
            spacing: 8

            Text {
                text: qsTr("Applies to")
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(11)
            }

            ZoradurSegmented {
                selection: root.approvals.scope
                // qmllint disable
                options: root.approvals.scopeOptions
                // qmllint enable
                compact: true
                Accessible.name: qsTr("Applies to")
                onActivated: value => root.approvals.scope = value
            }
        }

        Text {
            visible: !root.approvals.currentIsGroup
            Layout.fillWidth: true
            text: root.approvals.scopeHelp
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(10.5)
        }
    }

    // The answers: the left button when several items wait, then Block and Allow.
    RowLayout {
        Layout.fillWidth: true
        Layout.topMargin: 2
        spacing: 8

        ZoradurActionButton {
            visible: root.approvals.showsLeftButton
            text: root.approvals.leftTitle
            symbol: root.approvals.leftSymbol
            tint: root.approvals.leftDecides ? Theme.accent : Theme.secondaryText
            font: Theme.font(12)
            HoverTip.text: root.approvals.leftHelp
            onClicked: root.approvals.leftButton()
        }

        Item {
            Layout.fillWidth: true
        }

        ZoradurSplitButton {
            title: qsTr("Block")
            symbol: "lock.fill"
            tint: Theme.red
            filled: false
            menuHelp: root.approvals.blockMenuHelp
            choiceModel: root.approvals.blockChoices
            onClicked: root.approvals.block()
            onChoiceTriggered: action => root.approvals.choose(false, action)
        }

        ZoradurSplitButton {
            title: qsTr("Allow")
            symbol: "checkmark.shield.fill"
            tint: Theme.green
            filled: true
            menuHelp: root.approvals.allowMenuHelp
            choiceModel: root.approvals.allowChoices
            onClicked: root.approvals.allow()
            onChoiceTriggered: action => root.approvals.choose(true, action)
        }
    }

    Shortcut {
        sequences: ["Ctrl+Return", "Ctrl+Enter"]
        enabled: root.visible && !root.approvals.confirmingAllowAll
        onActivated: root.approvals.allow()
    }

    Shortcut {
        sequences: ["Ctrl+Backspace"]
        enabled: root.visible && !root.approvals.confirmingAllowAll
        onActivated: root.approvals.block()
    }
}
