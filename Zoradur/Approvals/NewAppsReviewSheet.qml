pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The listed apps without a rule, one row each with "Reviewed", "Block" and "Allow"; "Clear
// list" empties the list. Escape, the close button, Return and "Done" close it; the rows'
// actions do not. An Allow the settings refuse stays listed with the reason in red.
Sheet {
    id: root

    required property NewAppsReviewModel review

    signal done

    padding: 22
    onCancelled: root.done()

    ColumnLayout {
        Layout.preferredWidth: 560 - 2 * root.padding
        spacing: 14

        RowLayout {
            Layout.fillWidth: true

            ColumnLayout {
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignTop
                spacing: 4

                Text {
                    text: qsTr("New apps to review")
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(18, Font.Bold)
                    Accessible.role: Accessible.Heading
                    Accessible.name: text
                }

                Text {
                    Layout.fillWidth: true
                    text: qsTr("These connected without a rule while new apps were allowed and listed. Give each a rule, or mark it reviewed. Browsers’ destinations aren’t listed.")
                    textFormat: Text.PlainText
                    wrapMode: Text.Wrap
                    color: Theme.secondaryText
                    font: Theme.font(12)
                }
            }

            ZoradurActionButton {
                Layout.alignment: Qt.AlignTop
                iconOnly: true
                Accessible.name: qsTr("Close")
                onClicked: root.done()

                ToolIcon {
                    name: "xmark"
                }
            }
        }

        ListView {
            id: list
            visible: root.review.count > 0
            Layout.fillWidth: true
            implicitHeight: Math.min(contentHeight, 380)
            clip: true
            spacing: 2
            model: root.review
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ZoradurScrollBar {
                policy: list.contentHeight > list.height ? ScrollBar.AlwaysOn : ScrollBar.AsNeeded
            }

            delegate: Rectangle {
                id: row

                required property string app
                required property string name
                required property string path
                required property string seen
                required property string destinations
                required property string refusal

                width: ListView.view.width
                implicitHeight: content.implicitHeight + 16
                radius: 8
                color: Theme.alpha(Theme.white, 0.03)

                RowLayout {
                    id: content
                    anchors.fill: parent
                    anchors.margins: 8
                    spacing: 10

                    AppIcon {
                        Layout.alignment: Qt.AlignTop
                        name: row.name
                        path: row.path
                    }

                    ColumnLayout {
                        Layout.fillWidth: true
                        Layout.alignment: Qt.AlignTop
                        spacing: 2

                        Text {
                            Layout.fillWidth: true
                            text: row.name
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.primaryText
                            font: Theme.font(12, Font.Medium)
                        }

                        Text {
                            Layout.fillWidth: true
                            text: row.app
                            textFormat: Text.PlainText
                            elide: Text.ElideRight
                            color: Theme.secondaryText
                            font: Theme.monospacedFont(9.5)
                        }

                        Text {
                            Layout.fillWidth: true
                            text: row.seen
                            textFormat: Text.PlainText
                            color: Theme.secondaryText
                            font: Theme.font(10)
                        }

                        Text {
                            visible: row.destinations !== ""
                            Layout.fillWidth: true
                            text: row.destinations
                            textFormat: Text.PlainText
                            wrapMode: Text.WrapAnywhere
                            maximumLineCount: 2
                            elide: Text.ElideRight
                            color: Theme.secondaryText
                            font: Theme.monospacedFont(10)
                        }

                        Text {
                            visible: row.refusal !== ""
                            Layout.fillWidth: true
                            text: row.refusal
                            textFormat: Text.PlainText
                            wrapMode: Text.Wrap
                            color: Theme.red
                            font: Theme.font(10.5, Font.Medium)
                        }
                    }

                    RowLayout {
                        Layout.alignment: Qt.AlignTop
                        spacing: 4

                        ZoradurActionButton {
                            text: qsTr("Reviewed")
                            verticalPadding: 2
                            horizontalPadding: 6
                            font: Theme.font(11)
                            HoverTip.text: qsTr("Take it off the list without a rule; it keeps connecting")
                            onClicked: root.review.markReviewed(row.app)
                        }

                        ZoradurPillButton {
                            text: qsTr("Block")
                            tint: Theme.red
                            onClicked: root.review.block(row.app)

                            SymbolImage {
                                symbol: "lock.fill"
                                pointSize: 10
                                color: Theme.red
                            }
                        }

                        ZoradurPillButton {
                            text: qsTr("Allow")
                            tint: Theme.green
                            onClicked: root.review.allow(row.app)

                            SymbolImage {
                                symbol: "globe"
                                pointSize: 10
                                color: Theme.green
                            }
                        }
                    }
                }
            }
        }

        Text {
            visible: root.review.count === 0
            Layout.fillWidth: true
            Layout.minimumHeight: 80
            text: qsTr("Nothing to review.")
            textFormat: Text.PlainText
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: Theme.secondaryText
            font: Theme.font(12)
        }

        RowLayout {
            Layout.fillWidth: true

            ZoradurActionButton {
                text: qsTr("Clear list")
                enabled: root.review.count > 0
                HoverTip.text: qsTr("Empty the list; apps that connect again are listed again")
                onClicked: root.review.clear()
            }

            Item {
                Layout.fillWidth: true
            }

            ZoradurProminentButton {
                text: qsTr("Done")
                onClicked: root.done()
            }
        }

        Shortcut {
            sequences: ["Return", "Enter"]
            enabled: root.opened
            onActivated: root.done()
        }
    }
}
