import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Choices"

    ZoradurPicker {
        title: "Interval"
        selection: 5
        options: [
            { value: 1, title: "Every minute" },
            { value: 5, title: "Every 5 minutes" },
            { value: 60, title: "Every hour" }
        ]
    }

    ZoradurPicker {
        title: "Missing"
        label: false
        selection: "none"
        options: [
            { value: "a", title: "A" }
        ]
    }

    ZoradurSegmented {
        selection: "apps"
        options: [
            SegmentOption {
                value: "overview"
                title: "Overview"
            },
            SegmentOption {
                value: "apps"
                title: "Apps"
                badge: SegmentOption.Dot
                badgeColor: Theme.red
            },
            SegmentOption {
                value: "speed"
                title: "Speed"
                badge: SegmentOption.Spinner
            },
            SegmentOption {
                value: "wifi"
                title: "Wi-Fi"
                badge: SegmentOption.Dot
                badgeColor: Theme.amber
                quietBadge: true
                accessibilityTitle: "Wi-Fi, seen"
            }
        ]
    }

    ZoradurSegmented {
        selection: true
        compact: true
        options: [
            SegmentOption {
                value: true
                title: "On"
                tint: Theme.green
            },
            SegmentOption {
                value: false
                title: "Off"
            }
        ]
    }

    ZoradurSegmented {
        selection: 3
        fill: true
        Layout.fillWidth: true
        options: [
            SegmentOption {
                value: 1
                title: "Quick report"
            },
            SegmentOption {
                value: 2
                title: "Complaint letter to the provider"
            },
            SegmentOption {
                value: 3
                title: "Credit"
            }
        ]
    }

    FlowChips {
        Layout.fillWidth: true

        Tag {
            text: "Safari"
            color: Theme.blue
        }
        Tag {
            text: "Mail"
            color: Theme.blue
        }
        Tag {
            text: "A rather long chip name"
            color: Theme.accent
        }
        Tag {
            text: "Terminal"
            color: Theme.green
        }
        Tag {
            text: "Music"
            color: Theme.amber
        }
        Tag {
            text: "System Settings"
            color: Theme.secondaryText
        }
    }
}
