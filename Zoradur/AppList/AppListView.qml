pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The live per-app list: a header bar with the filter chips and tools, the search row, the
// column header with its sort buttons, one row per app or application with its helpers, a
// loading or empty state, and a footer. The popover shows it compact (no rate and byte
// columns, at most 30 rows); the main window shows it whole (at most 1000 rows).
ColumnLayout {
    id: root

    required property AppListContext context
    property bool compact: false
    readonly property AppListViewModel list: list
    // The scroll area the list sits in (found among its ancestors): rows are made only where
    // it shows them.
    readonly property Flickable scrollArea: {
        let item = root.parent;
        while (item && !(item instanceof Flickable))
            item = item.parent;
        return item as Flickable;
    }

    signal showDestinations(string app)

    spacing: 0

    AppListViewModel {
        id: list
        context: root.context
        compact: root.compact
    }

    Component.onCompleted: {
        if (root.visible)
            list.appear();
    }
    Component.onDestruction: list.disappear()
    onVisibleChanged: root.visible ? list.appear() : list.disappear()

    AppListHeaderBar {
        Layout.fillWidth: true
        Layout.topMargin: 10
        Layout.bottomMargin: 10
        list: list
    }

    AppListSearchRow {
        Layout.fillWidth: true
        visible: list.searching || list.search.length > 0 || !root.compact
        list: list
    }

    AppListColumnHeader {
        Layout.fillWidth: true
        list: list
    }

    AppListEmptyState {
        Layout.fillWidth: true
        visible: list.shows !== AppListViewModel.Rows
        list: list
    }

    ListView {
        id: rows

        // Where the scroll area's view begins within the list (read again as it scrolls), so
        // that only the rows in view and a screen on either side are made.
        readonly property real viewTop: root.scrollArea
                                        ? root.scrollArea.contentY
                                          - rows.mapToItem(root.scrollArea.contentItem, 0, 0).y
                                        : 0
        readonly property real reach: root.scrollArea ? root.scrollArea.height : 0

        Layout.fillWidth: true
        Layout.preferredHeight: rows.contentHeight
        visible: list.shows === AppListViewModel.Rows
        interactive: false
        model: list.rows
        displayMarginBeginning: root.scrollArea ? -Math.max(0, rows.viewTop - rows.reach) : 0
        displayMarginEnd: root.scrollArea
                          ? -Math.max(0, rows.height - rows.viewTop - 2 * rows.reach) : 0
        Accessible.role: Accessible.List
        Accessible.name: qsTr("Apps")

        delegate: AppListRow {
            width: rows.width
            list: list
            onShowDestinations: app => root.showDestinations(app)
        }
    }

    ZoradurActionButton {
        Layout.alignment: Qt.AlignHCenter
        Layout.margins: 8
        visible: list.showAllText.length > 0
        text: list.showAllText
        tint: Theme.accent
        font: Theme.font(11, Font.Medium)
        HoverTip.text: qsTr("Open the Zoradur window")
        onClicked: list.showAll()
    }

    Text {
        Layout.alignment: Qt.AlignHCenter
        Layout.margins: 12
        visible: list.footnote.length > 0
        text: list.footnote
        textFormat: Text.PlainText
        color: Theme.secondaryText
        font: Theme.font(10)
    }

    // 6 points below the list; room the list is given beyond its rows stays empty below.
    Item {
        Layout.fillHeight: true
        implicitHeight: 6
    }

    AppListConfirmations {
        list: list
    }
}
