#pragma once

#include "Diagnostics/WiFiAttention.h"

#include <QString>

namespace zoradur {

// Why the Wi-Fi link needs attention, as the Wi-Fi menu-bar item's hover tip says it. A link
// that needs none shows the item's other texts instead.
[[nodiscard]] QString wifiAttentionText(WiFiAttention attention);

} // namespace zoradur
