#pragma once

#include <QHash>
#include <QtGlobal>

#include <map>
#include <utility>
#include <vector>

namespace zoradur {

// When the kernel's counters of a socket may go. A closed socket keeps them until they have
// not changed for a while, so that every sampler reading once a second sees its last bytes,
// data still leaving after the close included. A socket of no known process (one older than
// the counters, or the kernel's own, whose close is never seen) goes after a long quiet, so
// the slots cannot fill with sockets long gone; should it move bytes again it comes back
// counting from zero, which readers take as a new socket. Any other socket stays while it is
// open. Told of changes only, it costs nothing for the sockets that are quiet.
class CounterRetention
{
public:
    static constexpr double closedSeconds = 10;
    static constexpr double unownedSeconds = 600;

    // The socket in the slot was seen for the first time, moved bytes or closed, at `now`.
    void changed(quint32 slot, quint64 cookie, bool closed, bool owned, double now);
    // The slots and cookies of the sockets whose counters may go by `now`, which are
    // forgotten.
    [[nodiscard]] std::vector<std::pair<quint32, quint64>> takeExpired(double now);

private:
    using Deadlines = std::multimap<double, std::pair<quint32, quint64>>;

    Deadlines m_deadlines;
    QHash<quint32, Deadlines::iterator> m_bySlot;
};

} // namespace zoradur
