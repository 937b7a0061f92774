#include "PaletteWindowGuard.h"

#include <QVariant>
#include <QWindow>

namespace zoradur::PaletteWindowGuard {

namespace {

constexpr const char *heldProperty = "zoradurPaletteHeld";

} // namespace

void hold(QWindow &window)
{
    window.setProperty(heldProperty, true);
}

void release(QWindow &window)
{
    window.setProperty(heldProperty, QVariant());
}

bool isHeld(const QWindow &window)
{
    return window.property(heldProperty).toBool();
}

} // namespace zoradur::PaletteWindowGuard
