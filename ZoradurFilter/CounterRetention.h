#pragma once

#include <QHash>
#include <QtGlobal>

namespace zoradur {

// When the kernel's counters of a socket may go. A closed socket keeps them until they have
// not changed for a while, so that every sampler reading once a second sees its last bytes,
// data still leaving after the close included. A socket of no known process (one older than
// the counters, or the kernel's own, whose close is never seen) goes after a long quiet, so
// the table cannot fill with sockets long gone; should it move bytes again it comes back
// counting from zero, which readers take as a new socket. Any other socket stays while it is
// open.
class CounterRetention
{
public:
    static constexpr double closedSeconds = 10;
    static constexpr double unownedSeconds = 600;

    // Each pass looks at every socket counted, between these two.
    void beginPass(double monotonicNow);
    // Whether the socket's counters may go now; the bytes are all it has counted.
    [[nodiscard]] bool isExpired(quint64 cookie, quint64 bytes, bool closed, bool owned);
    // Forgets the sockets this pass did not see, and those it let go.
    void endPass();

private:
    struct Quiet
    {
        quint64 bytes = 0;
        double since = 0;
        quint64 pass = 0;
    };

    QHash<quint64, Quiet> m_watched; // the closed and the unowned sockets only
    double m_now = 0;
    quint64 m_pass = 0;
};

} // namespace zoradur
