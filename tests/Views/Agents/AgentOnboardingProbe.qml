import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The onboarding's agents step on a page of the onboarding's width.
Item {
    implicitWidth: 520
    implicitHeight: step.implicitHeight + 48

    AgentConnectOnboardingStep {
        id: step
        x: 24
        y: 24
        width: parent.width - 48
        store: Services.agentConnect
    }
}
