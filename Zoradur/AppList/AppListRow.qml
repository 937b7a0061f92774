pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// One row of the app list: an application with its helpers (a group header and, while
// unfolded, a row per member) or, with grouping off, one app's row.
ColumnLayout {
    id: root

    required property AppListViewModel list
    required property string rowKey
    required property string rowId
    required property bool grouped
    required property string appId
    required property string name
    required property string iconPath
    required property bool open
    required property string activity
    required property string activityShort
    required property bool moving
    required property string noteText
    required property string noteTip
    required property bool noteAccent
    required property string serviceDetail
    required property string downText
    required property string upText
    required property string receivedText
    required property string sentText
    required property string totalText
    required property list<real> recentDown
    required property list<real> recentUp
    required property bool hasSeries
    required property bool showingBandwidth
    required property string ruleSymbol
    required property color ruleColor
    required property bool ruleMixed
    required property string ruleTip
    required property string ruleValue
    required property bool ruleEnabled
    required property int processCount
    required property AppMemberModel members

    signal showDestinations(string app)

    spacing: 0

    AppRowLine {
        visible: !root.grouped
        Layout.fillWidth: true
        list: root.list
        rowKey: root.rowKey
        appId: root.appId
        name: root.name
        iconPath: root.iconPath
        open: root.open && !root.grouped
        activity: root.activity
        moving: root.moving
        serviceDetail: root.serviceDetail
        downText: root.downText
        upText: root.upText
        receivedText: root.receivedText
        sentText: root.sentText
        totalText: root.totalText
        recentDown: root.recentDown
        recentUp: root.recentUp
        hasSeries: root.hasSeries
        showingBandwidth: root.showingBandwidth && !root.grouped
        ruleSymbol: root.ruleSymbol
        ruleColor: root.ruleColor
        ruleTip: root.ruleTip
        ruleValue: root.ruleValue
        ruleEnabled: root.ruleEnabled
        onShowDestinations: app => root.showDestinations(app)
    }

    AppGroupHeader {
        visible: root.grouped
        Layout.fillWidth: true
        list: root.list
        rowKey: root.rowKey
        rowId: root.rowId
        appId: root.appId
        name: root.name
        iconPath: root.iconPath
        open: root.open
        activity: root.activity
        activityShort: root.activityShort
        moving: root.moving
        noteText: root.noteText
        noteTip: root.noteTip
        noteAccent: root.noteAccent
        downText: root.downText
        upText: root.upText
        receivedText: root.receivedText
        sentText: root.sentText
        totalText: root.totalText
        recentDown: root.recentDown
        recentUp: root.recentUp
        hasSeries: root.hasSeries
        showingBandwidth: root.showingBandwidth && root.grouped
        ruleSymbol: root.ruleSymbol
        ruleColor: root.ruleColor
        ruleMixed: root.ruleMixed
        ruleTip: root.ruleTip
        ruleValue: root.ruleValue
        ruleEnabled: root.ruleEnabled
    }

    Repeater {
        model: root.grouped && root.open ? root.members : null

        delegate: AppRowLine {
            Layout.fillWidth: true
            Layout.leftMargin: 20
            list: root.list
            onShowDestinations: app => root.showDestinations(app)
        }
    }

    Rectangle {
        visible: root.grouped
        Layout.fillWidth: true
        Layout.leftMargin: 11
        Layout.rightMargin: 11
        implicitHeight: 1
        color: Theme.alpha(Theme.white, 0.035)
    }
}
