pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The app list's header bar: its title in the window, the chips "All", "Active" and "Blocked"
// with their counts, the search button, the new-app policy menu and the list options.
RowLayout {
    id: root

    required property AppListViewModel list

    spacing: 5

    Item {
        implicitWidth: 11
    }

    Text {
        visible: !root.list.compact
        Layout.rightMargin: 2
        //: App list title, before the Active, All and Blocked chips
        text: qsTr("Apps")
        textFormat: Text.PlainText
        color: Theme.primaryText
        font: Theme.font(11, Font.DemiBold)
        Accessible.role: Accessible.Heading
        Accessible.name: text
    }

    AppListChip {
        list: root.list
        filter: "All apps"
        count: root.list.allCount
    }

    AppListChip {
        list: root.list
        filter: "Active"
        count: root.list.activeCount
        //: App list chip tooltip
        HoverTip.text: qsTr("Apps that moved data in the last few seconds, in the same order as All")
    }

    AppListChip {
        list: root.list
        filter: "Blocked"
        count: root.list.blockedCount
    }

    Item {
        Layout.fillWidth: true
        Layout.minimumWidth: 4
    }

    ZoradurActionButton {
        id: searchButton

        iconOnly: true
        tint: root.list.searching || root.list.search.length > 0 ? Theme.accent : Theme.noColor
        HoverTip.text: qsTr("Find an app or process…")
        Accessible.name: qsTr("Search applications")
        onClicked: root.list.toggleSearching()

        ToolIcon {
            name: "magnifyingglass"
            color: searchButton.labelColor
        }
    }

    // How the profile in force treats new apps; Unrestricted has no rules to choose from.
    NewAppPolicyMenu {
        visible: !root.list.unrestricted
        compact: root.list.compact
    }

    ZoradurActionButton {
        id: options

        iconOnly: true
        //: App list: opens grouping, the Allowed filter and Allow all or Block all
        HoverTip.text: qsTr("More list options")
        Accessible.name: qsTr("More list options")
        onClicked: root.list.listMenu = !root.list.listMenu

        ToolIcon {
            name: "ellipsis"
            color: options.labelColor
        }

        MenuPopover {
            id: menu

            parent: options
            x: options.width - menu.width
            visible: root.list.listMenu
            onClosed: root.list.listMenu = false

            AppListOptions {
                list: root.list
            }
        }
    }

    Item {
        implicitWidth: 11
    }
}
