#pragma once

#include "ExitPath/ExitPath.h"

#include <QObject>

namespace zoradur {

// Where the machine's traffic leaves and whether a VPN carries all of it, read afresh on each
// call, and word of the changes that may move it. The kill switch reads it; it asks the same
// questions of the kernel as the filter does before it blocks, so that both agree on whether
// the VPN is up.
class ExitPathReader : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // Safe from any thread; may wait on the system for a moment, so never on the main thread.
    // Never fails: what cannot be learned stays unset, and a VPN then counts as down. With
    // `listPorts` the hardware ports of the interfaces in use are named too. The reading's
    // date is left for the caller, who holds the clock.
    [[nodiscard]] virtual ExitPath read(bool listPorts) const = 0;
    [[nodiscard]] ExitPath read() const { return read(false); }
    // From the main thread. While watching, `changed` tells of changes of the links, addresses
    // and routes; a burst of them is told once.
    virtual void setWatching(bool watching) = 0;

Q_SIGNALS:
    void changed();
};

} // namespace zoradur
