import QtQuick
import Zoradur.Kit

// What lies under a menu's or popover's shade. The platform's translucent window material
// (a blur of what is behind the window) is not available on Linux, so menus and popovers take
// its opaque fallback: the theme's ink.
Rectangle {
    color: Theme.ink
}
