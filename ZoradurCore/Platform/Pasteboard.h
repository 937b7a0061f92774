#pragma once

#include "Models/Result.h"

#include <QString>

namespace zoradur {

// The desktop's clipboard, for texts the person pastes elsewhere (an agent's prompt). Where no
// clipboard can be reached the copy fails with the reason, never silently.
class Pasteboard
{
public:
    virtual ~Pasteboard() = default;
    // Replaces what the clipboard holds with the text.
    [[nodiscard]] virtual Result<void> copyText(const QString &text) = 0;
};

} // namespace zoradur
