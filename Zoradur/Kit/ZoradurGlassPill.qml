import QtQuick
import QtQuick.Controls.Basic
import Zoradur.Kit

// Capsule glass for a capsule-shaped control. Linux offers no system glass or window material
// to draw through, so the pill takes its tinted fallback: ink at 0.72 with a faint rim.
Pane {
    id: root

    padding: 0

    background: Rectangle {
        radius: height / 2
        color: Theme.alpha(Theme.ink, 0.72)
        border.width: 1
        border.color: Theme.alpha(Theme.white, 0.1)
    }
}
