#pragma once

#include "Platform/Pasteboard.h"

namespace zoradur {

// The desktop's clipboard through Qt. Without a display (the offscreen platform, a process
// without a GUI application) there is no clipboard another program could paste from, and the
// copy fails saying so.
class ClipboardPasteboard final : public Pasteboard
{
public:
    Result<void> copyText(const QString &text) override;
};

} // namespace zoradur
