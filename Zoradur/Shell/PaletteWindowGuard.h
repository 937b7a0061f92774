#pragma once

class QWindow;

namespace zoradur {

// The windows the command palette is shown in. While it holds a window, dragging that window
// by its background is off, so a drag in the palette's list does not move the window; the
// palette switches it back when it lets go. The mark lives on the window itself.
namespace PaletteWindowGuard {

void hold(QWindow &window);
void release(QWindow &window);
[[nodiscard]] bool isHeld(const QWindow &window);

} // namespace PaletteWindowGuard

} // namespace zoradur
