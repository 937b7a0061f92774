import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Symbols"

    RowLayout {
        spacing: 10

        SymbolImage {
            symbol: "xmark"
            color: Theme.primaryText
        }
        SymbolImage {
            symbol: "brand.openai"
            color: Theme.primaryText
        }
        SymbolImage {
            symbol: "brand.gemini"
            color: Theme.accent
        }
        SymbolImage {
            symbol: "wifi"
            color: Theme.blue
        }
        SystemGlyph {
            name: "airdrop"
            color: Theme.blue
        }
        SystemGlyph {
            name: "bluetooth"
            color: Theme.blue
        }
        SystemGlyph {
            name: "no.such.glyph"
            color: Theme.secondaryText
        }
        SystemGlyph {
            name: "bolt.fill"
            size: 16
            weight: Font.DemiBold
            color: Theme.amber
        }
        ToolIcon {
            name: "gearshape"
        }
        ButtonProgress {}
        ButtonProgress {
            KitEnvironment.reduceMotion: true
        }
    }

    SymbolLabel {
        title: "No connections yet"
        symbol: "network"
    }
}
