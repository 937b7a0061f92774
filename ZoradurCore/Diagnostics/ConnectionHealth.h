#pragma once

namespace zoradur {

// The overall health of one diagnostic sample.
enum class ConnectionHealth { good, degraded, poor, unknown };

} // namespace zoradur
