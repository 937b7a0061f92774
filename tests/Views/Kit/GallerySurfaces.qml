import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Surfaces"

    RowLayout {
        spacing: 10

        ZoradurMenuSurface {
            signature: true
            implicitWidth: 150
            implicitHeight: 90

            Text {
                x: 10
                y: 10
                text: "Menu surface"
                font: Theme.bodyFont
                color: Theme.primaryText
            }

            ZoradurBackdrop {
                x: 10
                y: 40
                width: 60
                height: 30
                glow: true
            }
        }

        Item {
            implicitWidth: 150
            implicitHeight: 90
            KitEnvironment.reduceTransparency: true
            KitEnvironment.increasedContrast: true

            ZoradurMenuShade {
                anchors.fill: parent
            }

            Text {
                x: 10
                y: 10
                text: "Opaque shade"
                font: Theme.bodyFont
                color: Theme.primaryText
            }
        }
    }

    RowLayout {
        spacing: 10

        ZoradurGlassGradient {
            implicitWidth: 150
            implicitHeight: 90
        }

        ZoradurGlassGradient {
            implicitWidth: 150
            implicitHeight: 90
            KitEnvironment.reduceTransparency: true
        }
    }

    RowLayout {
        spacing: 10

        ZoradurGlassPill {
            Text {
                padding: 8
                text: "Glass pill"
                font: Theme.font(11, Font.Medium)
                color: Theme.primaryText
            }
        }

        ZoradurMenuSignature {}

        TipContentView {
            text: "A hover tip wraps at 280 points once its text is longer than one line."
            textWidth: 200
        }
    }
}
