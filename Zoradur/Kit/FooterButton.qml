import Zoradur.Kit

// A button of a ZoradurFooter: the action style with 3 points above and below, 6 beside.
ZoradurActionButton {
    verticalPadding: 3
    horizontalPadding: 6
    font: Theme.font(11)
}
