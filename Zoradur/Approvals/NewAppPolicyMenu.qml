pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// How the active profile treats apps without a rule: a small capsule in the app list's header
// that opens the choice of the four policies. With `compact` the capsule shows only its
// symbols. In the Unrestricted profile it is grey and cannot be opened; its tip says why.
Item {
    id: root

    property bool compact: false
    // What the menu acts through: the app's, unless a host of the view gives another.
    property ApprovalContext context: Services.approvals
    readonly property bool highlighted: !menu.unrestricted && capsule.hovered

    implicitWidth: capsule.implicitWidth
    implicitHeight: capsule.implicitHeight
    // The tip lives on this item, which answers the pointer also while the capsule is disabled.
    HoverTip.text: menu.hoverTip

    NewAppPolicyMenuModel {
        id: menu
        context: root.context
    }

    AbstractButton {
        id: capsule

        anchors.fill: parent
        enabled: !menu.unrestricted
        hoverEnabled: true
        leftPadding: 8
        rightPadding: 8
        topPadding: 3
        bottomPadding: 3
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
        Accessible.role: Accessible.Button
        Accessible.name: qsTr("New apps")
        Accessible.description: menu.capsuleTitle
        onClicked: popover.toggle()

        background: Rectangle {
            radius: height / 2
            color: Theme.alpha(menu.capsuleColor, capsule.hovered ? 0.22 : 0.13)
            border.width: 1
            border.color: Theme.alpha(menu.capsuleColor, 0.35)
        }

        contentItem: RowLayout {
            spacing: 4

            SymbolImage {
                symbol: menu.capsuleSymbol
                pointSize: 10
                color: root.highlighted ? Theme.brightened(menu.capsuleColor, 0.12)
                                        : menu.capsuleColor
            }

            Text {
                visible: !root.compact
                text: menu.capsuleTitle
                textFormat: Text.PlainText
                color: root.highlighted ? Theme.brightened(menu.capsuleColor, 0.12)
                                        : menu.capsuleColor
                font: Theme.font(10, Font.DemiBold)
            }

            SymbolImage {
                visible: !menu.unrestricted
                symbol: "chevron.down"
                pointSize: 7
                color: root.highlighted ? Theme.brightened(menu.capsuleColor, 0.12)
                                        : menu.capsuleColor
            }
        }
    }

    PopoverWindow {
        id: popover
        anchor: capsule

        ColumnLayout {
            width: 300
            spacing: 8

            Text {
                Layout.fillWidth: true
                Layout.topMargin: 12
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                Layout.bottomMargin: 2
                text: menu.header
                textFormat: Text.PlainText
                elide: Text.ElideRight
                color: Theme.primaryText
                font: Theme.font(13, Font.DemiBold)
                Accessible.role: Accessible.Heading
                Accessible.name: text
            }

            ColumnLayout {
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                spacing: 2

                Repeater {
                    model: menu.modes

                    ZoradurActionButton {
                        id: row

                        required property int index
                        required property string symbol
                        required property string title
                        required property string shortLine
                        required property string detail
                        required property color tint
                        required property bool current
                        required property string accessibleLabel

                        Layout.fillWidth: true
                        tint: Theme.primaryText
                        verticalPadding: 0
                        horizontalPadding: 0
                        cornerRadius: 8
                        HoverTip.text: row.detail
                        Accessible.name: row.accessibleLabel
                        Accessible.selected: row.current
                        onClicked: {
                            popover.close();
                            menu.choose(row.index);
                        }

                        background: Rectangle {
                            radius: 8
                            color: Theme.alpha(Theme.white, row.current ? 0.06
                                                          : row.hovered ? 0.04 : 0)
                        }

                        contentItem: RowLayout {
                            spacing: 10

                            SymbolImage {
                                Layout.leftMargin: 8
                                Layout.preferredWidth: 20
                                Layout.preferredHeight: 18
                                symbol: row.symbol
                                pointSize: 15
                                color: row.tint
                            }

                            ColumnLayout {
                                Layout.fillWidth: true
                                Layout.topMargin: 6
                                Layout.bottomMargin: 6
                                spacing: 1

                                Text {
                                    text: row.title
                                    textFormat: Text.PlainText
                                    color: Theme.primaryText
                                    font: Theme.font(12, Font.DemiBold)
                                }

                                Text {
                                    Layout.fillWidth: true
                                    text: row.shortLine
                                    textFormat: Text.PlainText
                                    elide: Text.ElideRight
                                    color: Theme.secondaryText
                                    font: Theme.font(10.5)
                                }
                            }

                            SymbolImage {
                                visible: row.current
                                Layout.rightMargin: 8
                                symbol: "checkmark"
                                pointSize: 10
                                color: Theme.accent
                            }
                        }
                    }
                }
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                implicitHeight: 1
                color: Theme.alpha(Theme.white, 0.07)
            }

            // Only where the system has its maker's own software to let through.
            ZoradurSwitch {
                visible: menu.showsAppleSoftware
                Layout.fillWidth: true
                Layout.leftMargin: 16
                Layout.rightMargin: 16
                text: qsTr("Allow Apple software")
                checked: menu.allowsApple
                HoverTip.text: qsTr("macOS services and Apple’s apps connect without being asked about or blocked")
                onToggled: menu.setAllowsApple(checked)

                SymbolImage {
                    symbol: "apple.logo"
                    pointSize: 13
                    color: Theme.secondaryText
                }
            }

            Rectangle {
                visible: !menu.filterActive
                Layout.fillWidth: true
                Layout.leftMargin: 8
                Layout.rightMargin: 8
                Layout.bottomMargin: 8
                implicitHeight: warning.implicitHeight + 8
                radius: 8
                color: Theme.alpha(Theme.accent, 0.08)

                RowLayout {
                    id: warning
                    anchors.fill: parent
                    anchors.leftMargin: 10
                    anchors.rightMargin: 4
                    spacing: 8

                    SymbolImage {
                        symbol: "shield.slash"
                        pointSize: 11
                        color: Theme.accent
                    }

                    Text {
                        Layout.fillWidth: true
                        text: qsTr("Rules need the network filter")
                        textFormat: Text.PlainText
                        elide: Text.ElideRight
                        color: Theme.secondaryText
                        font: Theme.font(11)
                    }

                    ZoradurActionButton {
                        text: qsTr("Settings…")
                        symbol: "gearshape"
                        filled: true
                        tint: Theme.accent
                        font: Theme.font(11, Font.Medium)
                        onClicked: {
                            popover.close();
                            menu.openFilterSettings();
                        }
                    }
                }
            }

            Item {
                visible: menu.filterActive
                implicitHeight: 4
            }
        }
    }
}
