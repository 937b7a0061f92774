import Zoradur.Kit

// Chips (tags, small buttons) that wrap into rows like words in a paragraph.
FlowLayout {
    spacing: 6
}
