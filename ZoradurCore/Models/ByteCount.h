#pragma once

#include "JsonCoding.h"
#include "Saturating.h"

#include <QtGlobal>

namespace zoradur {

// A received and sent pair of byte counts.
struct ByteCount
{
    quint64 received = 0;
    quint64 sent = 0;

    quint64 total() const { return saturatingAdd(received, sent); }
    bool isZero() const { return received == 0 && sent == 0; }
    bool operator==(const ByteCount &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"received", self.received);
        visit(u"sent", self.sent);
    }
};

} // namespace zoradur
