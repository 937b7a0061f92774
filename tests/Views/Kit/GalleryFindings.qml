import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Findings"

    FindingRow {
        severity: Findings.Problem
        title: "The network filter is off"
        detail: "Connections are not being judged."
        help: "Turn the filter on in Settings."
        glyph: "shield.slash"
        Layout.fillWidth: true
        actions: [
            FindingAction {
                title: "Turn on"
            }
        ]
    }

    FindingRow {
        severity: Findings.Caution
        title: "Two DNS servers disagree"
        Layout.fillWidth: true
        actions: [
            FindingAction {
                title: "Compare"
                busy: true
            },
            FindingAction {
                title: "Ignore"
                tint: Theme.secondaryText
                disabled: true
            }
        ]

        FindingAdvice {
            width: 300
            text: "Pick one resolver for every network."
        }
    }

    FindingRow {
        severity: Findings.Fine
        title: "Wi-Fi signal is strong"
        Layout.fillWidth: true
    }

    FindingNote {
        text: "Checked a minute ago"
        symbol: "clock"
        tint: Theme.secondaryText
        Layout.fillWidth: true
    }

    ColumnLayout {
        spacing: 4
        KitEnvironment.findingCompact: true
        Layout.fillWidth: true

        FindingRow {
            severity: Findings.Problem
            title: "Compact problem with a long title that is cut at the end of the line"
            detail: "Detail only in the tip"
            Layout.fillWidth: true
            actions: [
                FindingAction {
                    title: "Fix"
                },
                FindingAction {
                    title: "Not shown"
                }
            ]
        }

        FindingRow {
            severity: Findings.Fine
            title: "Compact fine"
            Layout.fillWidth: true
        }
    }
}
