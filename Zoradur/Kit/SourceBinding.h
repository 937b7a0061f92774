#pragma once

#include <QObject>
#include <QPointer>

namespace zoradur {

// Points a view model's `held` source at `next`: the old source's connections to the model are
// dropped and `signal` of the new one is connected to `slot`. False when `next` is already
// held, so the caller can leave its notifications out.
template<typename Source, typename Owner, typename Signal, typename Slot>
bool rebindSource(Owner *owner, QPointer<Source> &held, Source *next, Signal signal, Slot slot)
{
    if (held == next)
        return false;
    if (held)
        QObject::disconnect(held, nullptr, owner, nullptr);
    held = next;
    if (next)
        QObject::connect(next, signal, owner, slot);
    return true;
}

} // namespace zoradur
