pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The approvals window's content, one item at a time: the header, then either the goal
// question or the paging dots, the decider's progress and the card of the current item (or
// "Nothing is waiting"). It draws no background: the window's glass shows.
Item {
    id: root

    required property ApprovalContext context

    signal dismissRequested

    implicitWidth: 480
    implicitHeight: column.implicitHeight

    ApprovalsViewModel {
        id: approvals
        context: root.context
        onDismissRequested: root.dismissRequested()
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: 0

        ApprovalsHeader {
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.topMargin: 16
            Layout.bottomMargin: approvals.paged ? 8 : 12
            approvals: approvals
        }

        GoalQuestion {
            visible: approvals.askGoal
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 16
            approvals: approvals
        }

        ProgressDots {
            visible: !approvals.askGoal && approvals.paged
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 14
            approvals: approvals
        }

        RowLayout {
            visible: !approvals.askGoal && approvals.decidingCount > 0
            Layout.alignment: Qt.AlignHCenter
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 10
            spacing: 6

            Spinner {
                implicitWidth: 11
                implicitHeight: 11
            }

            Text {
                text: approvals.decidingText
                textFormat: Text.PlainText
                color: Theme.secondaryText
                font: Theme.font(11)
            }
        }

        Item {
            visible: !approvals.askGoal && !approvals.hasCurrent
            Layout.fillWidth: true
            implicitHeight: empty.implicitHeight + 60

            Column {
                id: empty
                anchors.centerIn: parent
                spacing: 8

                SymbolImage {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "checkmark.shield.fill"
                    pointSize: 26
                    color: Theme.blue
                }

                Text {
                    anchors.horizontalCenter: parent.horizontalCenter
                    text: qsTr("Nothing is waiting")
                    textFormat: Text.PlainText
                    color: Theme.primaryText
                    font: Theme.font(12, Font.Medium)
                }
            }
        }

        ApprovalCard {
            visible: !approvals.askGoal && approvals.hasCurrent
            Layout.fillWidth: true
            Layout.leftMargin: 18
            Layout.rightMargin: 18
            Layout.bottomMargin: 16
            approvals: approvals
        }
    }

    Sheet {
        shown: approvals.confirmingAllowAll
        title: approvals.allowAllTitle
        defaultButton: qsTr("Allow all")
        cancelButton: qsTr("Cancel")
        onAccepted: approvals.confirmAllowAll()
        onCancelled: approvals.cancelAllowAll()

        Text {
            Layout.fillWidth: true
            Layout.preferredWidth: 340
            text: approvals.allowAllMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.secondaryText
            font: Theme.font(12)
        }
    }
}
