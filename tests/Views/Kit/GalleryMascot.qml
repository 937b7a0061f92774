import QtQuick
import QtQuick.Layouts
import Zoradur.Kit

GallerySection {
    title: "Mascot"

    RowLayout {
        spacing: 12

        PlibFace {
            health: Plib.Good
        }
        PlibFace {
            health: Plib.Degraded
        }
        PlibFace {
            health: Plib.Poor
        }
        PlibFace {
            health: Plib.Unknown
        }
        PlibFace {}
        PlibShape {
            implicitWidth: 30
            implicitHeight: 30
            color: Theme.secondaryText
        }
        PlibShape {
            implicitWidth: 64
            implicitHeight: 64
            color: Theme.accent
        }
    }

    DiscoPlibView {
        motionPaused: true
        implicitWidth: 200
        implicitHeight: 160
    }
}
