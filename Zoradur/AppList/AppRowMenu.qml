import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// The context menu of an app row or a group row: the connection doctor for the app, and the
// rules page with its name.
ZoradurMenu {
    id: root

    required property AppListViewModel list
    required property string appId
    required property string name

    MenuItem {
        text: qsTr("Why can’t it connect?…")
        onTriggered: root.list.whyCantConnect(root.appId)
    }

    MenuItem {
        text: qsTr("Show Rules")
        onTriggered: root.list.showRules(root.name)
    }
}
