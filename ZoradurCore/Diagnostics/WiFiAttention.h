#pragma once

namespace zoradur {

// Why the Wi-Fi link needs attention; none when it is fine.
enum class WiFiAttention { connecting, signIn, noAddress, noInternet };

} // namespace zoradur
