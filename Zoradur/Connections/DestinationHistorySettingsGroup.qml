import QtQuick
import Zoradur
import Zoradur.Kit

// The settings group of the destination history: what is kept, and clearing it.
SettingsGroup {
    id: root

    required property TrafficStore store
    required property DestinationHistoryStore history

    title: qsTr("Destination history")
    help: qsTr("How much data each app sent and received per site, one total per day. It stays on this computer, is deleted after 30 days, and is never in a support report or a rules file.")

    DestinationHistorySettingsModel {
        id: model
        store: root.store
        history: root.history
    }

    SettingsAnchorModifier {
        anchor: "destinations"

        SettingsRow {
            title: qsTr("Keep where apps connect")
            detail: model.keepDetail
            icon: "globe"
            divider: true

            ZoradurSegmented {
                compact: true
                selection: model.mode
                Accessible.name: qsTr("Destination history")
                options: [
                    SegmentOption {
                        value: DestinationHistorySettingsModel.Off
                        title: qsTr("Off")
                    },
                    SegmentOption {
                        value: DestinationHistorySettingsModel.Chosen
                        title: qsTr("Apps I choose")
                    },
                    SegmentOption {
                        value: DestinationHistorySettingsModel.All
                        title: qsTr("All but browsers")
                    }
                ]
                onActivated: value => model.mode = value
            }
        }
    }

    SettingsAnchorModifier {
        anchor: "cleardestinations"

        SettingsRow {
            title: qsTr("Clear destination history")
            detail: model.sizeLine
            icon: "clock.arrow.circlepath"

            HistoryClearMenu {
                forgetting: Services.historyForgetting
                subject: qsTr("destination history")
                kinds: ["destinations"]
            }
        }
    }
}
