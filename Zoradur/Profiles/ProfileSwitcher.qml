import QtQuick
import QtQuick.Controls.Basic
import Zoradur
import Zoradur.Kit

// The profile button: which profile is in use, and the list to switch. In the menu-bar popover
// the list opens in a popover window below the button; in the window's footer, inside the
// window above it.
Item {
    id: root

    // Qt.BottomEdge: the list opens below the button, in a window of its own; Qt.TopEdge:
    // above it, inside the window.
    property int arrowEdge: Qt.BottomEdge
    property bool open: false
    readonly property bool highlighted: button.hovered || root.open

    implicitWidth: button.implicitWidth
    implicitHeight: button.implicitHeight

    ProfileSwitcherModel {
        id: switcher
        context: Services.approvals
    }

    Button {
        id: button

        hoverEnabled: true
        leftPadding: 6
        rightPadding: 6
        topPadding: 3
        bottomPadding: 3
        implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)
        HoverTip.text: qsTr("Switch profile")
        Accessible.name: qsTr("Profile")
        Accessible.description: switcher.activeTitle
        onClicked: {
            if (root.arrowEdge === Qt.TopEdge)
                root.open = !root.open;
            else
                windowList.toggle();
        }

        background: Rectangle {
            radius: 6
            color: Theme.alpha(Theme.accent, root.highlighted ? 0.22 : 0.11)
        }

        contentItem: Row {
            spacing: 4

            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: switcher.activeTitle
                textFormat: Text.PlainText
                color: Theme.brightened(Theme.accent, root.highlighted ? 0.12 : 0)
                font: Theme.font(10, Font.DemiBold)
            }

            SymbolImage {
                anchors.verticalCenter: parent.verticalCenter
                symbol: "chevron.down"
                pointSize: 7
                color: Theme.alpha(Theme.accent, root.highlighted ? 1 : 0.7)
                Accessible.ignored: true
            }
        }
    }

    PopoverWindow {
        id: windowList
        anchor: button
        edge: Qt.BottomEdge
        onVisibleChanged: root.open = windowList.visible

        ProfileSwitcherList {
            switcher: switcher
            onDone: windowList.close()
        }
    }

    Popup {
        id: windowPopup
        visible: root.open && root.arrowEdge === Qt.TopEdge
        y: -implicitHeight - 6
        padding: 0
        closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
        onClosed: root.open = false

        background: ZoradurBackdrop {
            glow: true
        }

        ProfileSwitcherList {
            switcher: switcher
            onDone: root.open = false
        }
    }
}
