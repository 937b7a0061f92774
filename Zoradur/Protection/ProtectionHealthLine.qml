import QtQuick
import Zoradur
import Zoradur.Kit

// Protection's line in the diagnostics: with the filter off, a finding that offers to set it
// up; otherwise a note while something needs attention or only trackers are blocked; nothing
// while Protection is off or the threat lists are fresh and confirmed.
Item {
    id: root

    required property ProtectionViewServices services
    readonly property string help: qsTr("Zoradur’s Protection: known malware, phishing and scam destinations, and the agent guard. Settings › Protection.")

    visible: line.presentation !== ProtectionHealthLineModel.Hidden
    implicitWidth: line.presentation === ProtectionHealthLineModel.SetUp ? finding.implicitWidth
                                                                        : note.implicitWidth
    implicitHeight: line.presentation === ProtectionHealthLineModel.SetUp ? finding.implicitHeight
                                                                         : note.implicitHeight

    ProtectionHealthLineModel {
        id: line
        services: root.services
    }

    FindingRow {
        id: finding
        width: root.width
        visible: line.presentation === ProtectionHealthLineModel.SetUp
        severity: Findings.Fine
        title: line.text
        detail: qsTr("It needs the network filter, which is off.")
        help: root.help
        actions: [
            FindingAction {
                title: qsTr("Set up filter…")
                help: qsTr("Turns on Zoradur’s network filter, which Protection blocks through. The system asks you to allow it.")
                tint: Theme.accent
                onPerform: line.setUpFilter()
            }
        ]
    }

    FindingNote {
        id: note
        visible: line.presentation === ProtectionHealthLineModel.Note
        text: line.text
        symbol: line.symbol.length > 0 ? line.symbol : "checkmark.shield"
        tint: line.warning ? Theme.red : Theme.secondaryText
        HoverTip.text: root.help
    }
}
