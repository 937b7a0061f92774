pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Controls.Basic
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app chooser's list: a search field, the no-app choice while nothing is typed, and the
// apps in three sections, busiest first. Return takes the top app.
ColumnLayout {
    id: root

    required property AppListContext context
    required property string selection
    required property string noneTitle

    // An app's id, or empty for none.
    signal chosen(string id)

    width: 320
    height: 380
    spacing: 0

    AppChooserModel {
        id: entries
        context: root.context
        selection: root.selection
        query: field.text
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.margins: 10
        implicitHeight: bar.implicitHeight + 18
        radius: 8
        color: Theme.alpha(Theme.black, 0.18)

        RowLayout {
            id: bar
            anchors.fill: parent
            anchors.margins: 9
            spacing: 6

            SymbolImage {
                symbol: "magnifyingglass"
                pointSize: 12
                color: Theme.secondaryText
            }

            TextField {
                id: field

                Layout.fillWidth: true
                padding: 0
                background: null
                focus: true
                placeholderText: qsTr("Search apps and processes")
                placeholderTextColor: Theme.secondaryText
                color: Theme.primaryText
                font: Theme.font(12)
                Accessible.name: qsTr("Search apps and processes")
                Component.onCompleted: field.forceActiveFocus()
                onAccepted: {
                    if (entries.firstEntry.length > 0)
                        root.chosen(entries.firstEntry);
                }
            }

            ZoradurActionButton {
                id: clear

                visible: field.text.length > 0
                iconOnly: true
                HoverTip.text: qsTr("Clear search")
                Accessible.name: qsTr("Clear search")
                onClicked: field.clear()

                ToolIcon {
                    name: "xmark.circle.fill"
                    color: clear.labelColor
                }
            }
        }
    }

    // The no-app choice while nothing is typed, above the apps.
    AppChooserRow {
        visible: field.text.length === 0
        Layout.fillWidth: true
        title: root.noneTitle
        detail: entries.noneDetail
        current: root.selection.length === 0
        noneRow: true
        onClicked: root.chosen("")
    }

    Text {
        visible: entries.count === 0
        Layout.fillWidth: true
        Layout.margins: 14
        text: entries.emptyText
        textFormat: Text.PlainText
        wrapMode: Text.Wrap
        color: Theme.secondaryText
        font: Theme.font(11)
    }

    ListView {
        id: list

        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        spacing: 1
        bottomMargin: 8
        model: entries
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ZoradurScrollBar {}

        // Each section's title stands above its first entry.
        delegate: ColumnLayout {
            id: entry

            required property string appId
            required property string title
            required property string detail
            required property string name
            required property string iconPath
            required property bool badge
            required property bool current
            required property string section
            required property bool sectionStart

            width: list.width
            spacing: 1

            Text {
                visible: entry.sectionStart
                Layout.fillWidth: true
                Layout.leftMargin: 12
                Layout.rightMargin: 12
                Layout.topMargin: 8
                Layout.bottomMargin: 4
                text: entry.section
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.monospacedFont(8.5, Font.DemiBold, 0.8)
                Accessible.role: Accessible.Heading
                Accessible.name: entry.section
            }

            AppChooserRow {
                Layout.fillWidth: true
                title: entry.title
                detail: entry.detail
                current: entry.current
                iconName: entry.name
                iconFile: entry.iconPath
                //: Badge on an AI coding agent in the app list
                badgeText: entry.badge ? qsTr("Agent") : ""
                onClicked: root.chosen(entry.appId)
            }
        }
    }
}
