import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The top of the popover: the status glyph with the verdict (and an update waiting, when
// there is one), then how the computer is connected.
ColumnLayout {
    id: root

    required property PopoverHeaderModel header
    required property ContentViewModel content
    required property bool compact

    spacing: 9

    // The title with the update badge beside it when both fit, else the badge below it at
    // the trailing edge.
    GridLayout {
        id: titleRow

        readonly property bool fits: title.implicitWidth + 8 + badge.implicitWidth
                                     <= titleRow.width

        Layout.fillWidth: true
        Layout.rightMargin: root.compact ? 40 : 0
        columns: badge.visible && !titleRow.fits ? 1 : 2
        columnSpacing: 8
        rowSpacing: 8

        RowLayout {
            id: title

            Layout.fillWidth: true
            spacing: 8

            ZoradurActionButton {
                visible: root.compact
                iconOnly: true
                tint: Theme.accent
                cornerRadius: 6
                iconBox: 24
                HoverTip.text: qsTr("Open Zoradur")
                Accessible.name: qsTr("Open Zoradur")
                onClicked: root.header.openDashboard()

                PopoverStatusGlyph {
                    header: root.header
                    color: Theme.accent
                }
            }

            PopoverStatusGlyph {
                visible: !root.compact
                header: root.header
                color: Theme.accent
                Accessible.ignored: true
            }

            ZoradurActionButton {
                visible: root.header.titleOpensHealth
                Layout.leftMargin: -2
                Layout.rightMargin: -2
                text: root.header.title
                tint: root.header.titleColor
                font: Theme.font(20, Font.Bold)
                verticalPadding: 0
                horizontalPadding: 2
                cornerRadius: 6
                iconBox: 24
                HoverTip.text: qsTr("Open Health", "Tooltip on the popover's verdict")
                Accessible.description: qsTr("Opens Health",
                                             "Screen-reader hint on the popover's verdict")
                onClicked: root.content.openHealth()
            }

            Text {
                visible: !root.header.titleOpensHealth
                Layout.fillWidth: true
                text: root.header.title
                textFormat: Text.PlainText
                color: root.header.titleColor
                font: Theme.font(20, Font.Bold)
                maximumLineCount: 1
                elide: Text.ElideRight
                Accessible.role: Accessible.Heading
                Accessible.name: root.header.title
            }

            Item {
                Layout.fillWidth: root.header.titleOpensHealth
            }
        }

        UpdateBadge {
            id: badge

            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
            updates: Services.updates
        }
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 5

        ProfileSwitcher {
            arrowEdge: Qt.BottomEdge
        }

        // How the computer is connected; the first thing in the row to give way.
        Item {
            Layout.fillWidth: true
            Layout.maximumWidth: pill.implicitWidth + 12
            implicitWidth: pill.implicitWidth + 12
            implicitHeight: pill.implicitHeight + 6
            HoverTip.text: root.header.pillTip
            Accessible.role: Accessible.StaticText
            Accessible.name: root.header.pillText

            Rectangle {
                anchors.fill: parent
                radius: 6
                color: Theme.alpha(Theme.secondaryText, 0.11)
            }

            RowLayout {
                id: pill

                anchors.fill: parent
                anchors.leftMargin: 6
                anchors.rightMargin: 6
                anchors.topMargin: 3
                anchors.bottomMargin: 3
                spacing: 4

                SymbolImage {
                    symbol: root.header.pillSymbol
                    pointSize: 9
                    color: Theme.secondaryText
                    Accessible.ignored: true
                }

                Text {
                    Layout.fillWidth: true
                    text: root.header.pillText
                    textFormat: Text.PlainText
                    color: Theme.secondaryText
                    font: Theme.font(10, Font.DemiBold)
                    maximumLineCount: 1
                    elide: Text.ElideRight
                    Accessible.ignored: true
                }
            }
        }

        Item {
            Layout.fillWidth: true
        }
    }
}
