#pragma once

#include <QString>

#include <optional>

namespace zoradur {

// The connection a relayed "verdict|<app>|<host>|<port>|<direction>" asks about. Empty or
// missing pieces are absent; the host is normalised; the direction is "incoming" only when
// the piece says exactly that.
struct VerdictRequest
{
    std::optional<QString> app;
    std::optional<QString> host;
    std::optional<QString> port;
    QString direction;

    bool operator==(const VerdictRequest &) const = default;

    // None unless the text begins "verdict|" and names an app or a host that reads.
    [[nodiscard]] static std::optional<VerdictRequest> parse(const QString &text);
};

} // namespace zoradur
