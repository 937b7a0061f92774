pragma ComponentBehavior: Bound
import QtQuick
import QtQuick.Layouts
import Zoradur
import Zoradur.Kit

// The sheet in which a person writes one destination rule by hand. It closes only through
// Cancel or a rule that was added; a form that does not pass stays open with one error line.
Sheet {
    id: root
    objectName: "destinationRuleSheet"

    required property TrafficStore store
    property AppListContext appList: Services.appList
    signal closed

    title: qsTr("Add a destination rule")
    defaultButton: qsTr("Add rule")
    cancelButton: qsTr("Cancel")
    onShownChanged: {
        if (shown) {
            form.reset()
            chooser.selection = ""
        }
    }
    onAccepted: if (form.addRule()) root.closed()
    onCancelled: root.closed()

    DestinationRuleForm {
        id: form
        store: root.store
        appList: root.appList
    }

    Text {
        text: qsTr("Allow or block one app’s connections to a domain, an IP address or a range such as 10.0.0.0/8. A block closes the ones it has open there too.")
        textFormat: Text.PlainText
        font: Theme.font(12)
        color: Theme.secondaryText
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.preferredWidth: 456
    }

    GridLayout {
        columns: 2
        columnSpacing: 14
        rowSpacing: 12
        Layout.fillWidth: true
        Layout.topMargin: 6

        component Label: Text {
            textFormat: Text.PlainText
            font: Theme.font(12)
            color: Theme.secondaryText
            Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
        }

        Label {
            text: qsTr("App")
        }
        RowLayout {
            spacing: 8
            ZoradurTextField {
                placeholderText: qsTr("Bundle ID or process:name")
                text: form.app
                Layout.fillWidth: true
                onTextEdited: form.app = text
            }
            AppChooser {
                id: chooser
                context: root.appList
                noneTitle: qsTr("Choose")
                // A chosen app replaces what was typed; going back to none leaves the field.
                onSelectionChanged: if (selection !== "") form.app = selection
            }
        }

        Label {
            text: qsTr("Destination")
            Layout.alignment: Qt.AlignRight | Qt.AlignTop
            Layout.topMargin: 4
        }
        ColumnLayout {
            spacing: 6
            ZoradurTextField {
                placeholderText: qsTr("Domain, IP address or range")
                text: form.host
                Layout.fillWidth: true
                onTextEdited: form.host = text
            }
            ZoradurSwitch {
                visible: !form.hostLooksLikeAddress
                text: qsTr("Include subdomains")
                font: Theme.font(11)
                checked: form.subdomains
                HoverTip.text: qsTr("On: example.com also covers www.example.com and api.example.com. Off: only the exact host you typed.")
                onToggled: form.subdomains = checked
            }
        }

        Label {
            text: qsTr("Port")
        }
        RowLayout {
            spacing: 10
            ZoradurTextField {
                placeholderText: qsTr("Any port")
                text: form.port
                Layout.preferredWidth: 90
                onTextEdited: form.port = text
            }
            ZoradurSegmented {
                compact: true
                selection: form.direction
                Accessible.name: qsTr("Direction")
                options: [
                    SegmentOption {
                        value: "any"
                        title: qsTr("Any")
                    },
                    SegmentOption {
                        value: "outgoing"
                        title: qsTr("Outgoing")
                    },
                    SegmentOption {
                        value: "incoming"
                        title: qsTr("Incoming")
                    }
                ]
                onActivated: value => form.direction = value
            }
        }

        Label {
            text: qsTr("Protocol")
        }
        ZoradurSegmented {
            compact: true
            selection: form.transport
            Accessible.name: qsTr("Protocol")
            HoverTip.text: qsTr("UDP carries calls, games and HTTP/3; TCP carries most of the rest")
            options: [
                SegmentOption {
                    value: "any"
                    title: qsTr("Any")
                },
                SegmentOption {
                    value: "tcp"
                    title: qsTr("TCP")
                },
                SegmentOption {
                    value: "udp"
                    title: qsTr("UDP")
                }
            ]
            onActivated: value => form.transport = value
        }

        Label {
            text: qsTr("Rule")
        }
        ZoradurSegmented {
            compact: true
            selection: form.allowed
            Accessible.name: qsTr("Rule")
            options: [
                SegmentOption {
                    value: true
                    title: qsTr("Allow")
                    tint: Theme.green
                },
                SegmentOption {
                    value: false
                    title: qsTr("Block")
                    tint: Theme.red
                }
            ]
            onActivated: value => form.allowed = value
        }

        Label {
            text: qsTr("Profile")
        }
        ZoradurPicker {
            title: qsTr("Profile")
            label: false
            options: form.profileOptions
            selection: form.profile
            searchPrompt: form.searchableProfiles ? qsTr("Search") : ""
            Accessible.name: qsTr("Profile")
            onActivated: value => form.profile = value
        }

        Label {
            text: qsTr("Lasts")
        }
        ZoradurSegmented {
            compact: true
            selection: form.minutes
            Accessible.name: qsTr("Lasts")
            options: [
                SegmentOption {
                    value: 15
                    title: qsTr("15 minutes")
                },
                SegmentOption {
                    value: 60
                    title: qsTr("1 hour")
                },
                SegmentOption {
                    value: 0
                    title: qsTr("Until removed")
                }
            ]
            onActivated: value => form.minutes = value
        }
    }

    Text {
        visible: form.error !== ""
        text: form.error
        textFormat: Text.PlainText
        font: Theme.font(11)
        color: Theme.red
        wrapMode: Text.Wrap
        Layout.fillWidth: true
    }
}
