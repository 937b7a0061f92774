#pragma once

#include <QtGlobal>

namespace zoradur {

// The filter's answer to a new flow.
struct NewFlowVerdict
{
    enum class Kind {
        allow,
        drop,
        // Held until the filter resumes it.
        pause,
        // Let through, but its first outbound bytes are shown to the filter first.
        peek,
    };

    Kind kind = Kind::allow;
    quint64 peekOutboundBytes = 0;

    static NewFlowVerdict allow() { return {Kind::allow, 0}; }
    static NewFlowVerdict drop() { return {Kind::drop, 0}; }
    static NewFlowVerdict pause() { return {Kind::pause, 0}; }
    static NewFlowVerdict peek(quint64 bytes) { return {Kind::peek, bytes}; }

    bool operator==(const NewFlowVerdict &) const = default;
};

// The filter's answer to outbound bytes it was shown.
struct DataVerdict
{
    enum class Kind {
        allow,
        drop,
        // Passes `pass` bytes of the shown ones and shows the filter the next `peek` bytes of
        // the stream (counted from the first byte not passed).
        passPeek,
    };

    Kind kind = Kind::allow;
    quint64 pass = 0;
    quint64 peek = 0;

    static DataVerdict allow() { return {Kind::allow, 0, 0}; }
    static DataVerdict drop() { return {Kind::drop, 0, 0}; }
    static DataVerdict passPeek(quint64 pass, quint64 peek) { return {Kind::passPeek, pass, peek}; }

    bool operator==(const DataVerdict &) const = default;
};

} // namespace zoradur
