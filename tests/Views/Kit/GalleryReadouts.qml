import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Readouts"

    RowLayout {
        spacing: 8

        Tag {
            text: "Blocked"
            color: Theme.red
        }
        Tag {
            text: "Allowed"
            color: Theme.green
        }
        Tag {
            text: "Caution"
            color: Theme.amber
        }
        DirectionalAmount {
            upload: true
            text: "1.2 MB"
        }
        DirectionalAmount {
            upload: false
            text: "38 MB"
        }
    }

    RowLayout {
        spacing: 8

        ArrowText {
            figure: "↑ 12 KB/s  ↓ 3.4 MB/s"
        }
        ArrowText {
            figure: "↑↓ muted 5 GB → 2 GB"
            muted: true
        }
    }

    RowLayout {
        spacing: 4

        CompactStatusIcon {
            symbol: "checkmark.circle.fill"
            color: Theme.green
        }
        CompactStatusIcon {
            symbol: "exclamationmark.triangle.fill"
            color: Theme.amber
        }
        CompactStatusIcon {
            symbol: "xmark.octagon.fill"
            color: Theme.red
        }
        AppIcon {
            name: "Firefox"
            path: "/usr/share/applications/firefox.desktop"
        }
        AppIcon {
            name: "curl"
        }
        IconTile {
            symbol: "shield.fill"
            tint: Theme.accent
            size: 22
        }
        IconTile {
            symbol: "wifi"
            tint: Theme.blue
            size: 40
        }
    }

    RowLayout {
        spacing: 12

        Sparkline {
            values: [2, 5, 3, 8, 6, 12, 9, 4, 7]
            color: Theme.blue
            implicitWidth: 120
            implicitHeight: 30
        }
        Sparkline {
            values: [2, 5, 3, 80, 6, 12, 9, 4, 7]
            color: Theme.accent
            glow: true
            root: true
            implicitWidth: 120
            implicitHeight: 30
        }
        Sparkline {
            values: [0.4]
            color: Theme.green
            implicitWidth: 60
            implicitHeight: 30
        }
        Sparkline {
            values: []
            color: Theme.red
            implicitWidth: 40
            implicitHeight: 30
        }
    }
}
