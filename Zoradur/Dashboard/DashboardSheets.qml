pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The sheets the navigation model asks the window for, and the window's alert. A sheet is up
// while its request is set; dismissing it clears the request it was opened for. Until the
// views they hold exist, the sheets hold their named places and a way to close them.
Item {
    id: root

    readonly property DashboardModel dashboard: Services.dashboard

    component RequestSheet: Sheet {
        id: sheet

        required property int kind
        required property string view

        cancelButton: qsTr("Close")
        onCancelled: root.dashboard.dismissSheet(sheet.kind)

        ViewSlot {
            name: sheet.view
        }
    }

    RequestSheet {
        kind: DashboardModel.Onboarding
        view: "OnboardingView"
        shown: root.dashboard.onboardingShown
    }

    RequestSheet {
        kind: DashboardModel.Share
        view: "ShareCardSheet"
        shown: root.dashboard.shareShown
    }

    RequestSheet {
        kind: DashboardModel.TeamsReport
        view: "TeamsReportReview"
        shown: root.dashboard.teamsReportShown
    }

    RequestSheet {
        kind: DashboardModel.Digest
        view: "WeeklyDigestSheet"
        shown: root.dashboard.digestShown
    }

    RequestSheet {
        kind: DashboardModel.Report
        view: "ProviderReportSheet"
        shown: root.dashboard.reportShown
    }

    // Errors of the stores, one at a time; OK, Return and Escape all dismiss the one shown.
    Sheet {
        title: qsTr("Zoradur")
        shown: root.dashboard.alertShown
        defaultButton: qsTr("OK")
        onAccepted: root.dashboard.dismissAlert()
        onCancelled: root.dashboard.dismissAlert()

        Text {
            Layout.fillWidth: true
            text: root.dashboard.alertMessage
            textFormat: Text.PlainText
            wrapMode: Text.Wrap
            color: Theme.primaryText
            font: Theme.font(12)
        }
    }
}
