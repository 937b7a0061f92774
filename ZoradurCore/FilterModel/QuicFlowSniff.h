#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace zoradur {

// One QUIC flow's server-name sniffing: collects the flow's outbound bytes chunk by chunk and
// reads them again as one buffer each time, until a name is read or the flow has had its
// chance (8 chunks, 16384 bytes). Belongs to one flow; its holder guards it.
struct QuicFlowSniff
{
    struct Step
    {
        enum class Kind {
            name, // `host` holds the server name
            more, // peek further
            allow, // stop sniffing and judge the flow without a name
        };

        Kind kind = Kind::allow;
        QString host;

        static Step name(QString host) { return {Kind::name, std::move(host)}; }
        static Step more() { return {Kind::more, {}}; }
        static Step allow() { return {Kind::allow, {}}; }

        bool operator==(const Step &) const = default;
    };

    // How many outbound bytes to peek at a time.
    static constexpr qsizetype peek = 4096;
    static constexpr int maxChunks = 8;
    static constexpr qsizetype maxBytes = 16384;

    QByteArray bytes; // every chunk so far, one after another
    int calls = 0;

    // Sniffing is for QUIC's HTTPS port while no host name is known.
    [[nodiscard]] static bool applies(const std::optional<QString> &port,
                                      const std::optional<QString> &host);

    // Adds the next outbound chunk and tries to read the name.
    [[nodiscard]] Step add(QByteArrayView data);

    bool operator==(const QuicFlowSniff &) const = default;
};

} // namespace zoradur
