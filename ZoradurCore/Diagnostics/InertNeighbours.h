#pragma once

#include "DiagnosticNeighbours.h"

#include <memory>

namespace zoradur {

// Stand-ins for the stores and watchers of the diagnostics store that the app does not have
// yet: they keep nothing, know nothing, find nothing due and never measure; awaited calls
// answer at once (in a later turn of the event loop). Each is replaced as its store arrives.
class InertNeighbours
{
public:
    InertNeighbours();
    ~InertNeighbours();
    InertNeighbours(const InertNeighbours &) = delete;
    InertNeighbours &operator=(const InertNeighbours &) = delete;

    // References into this object, which must outlive their use.
    DiagnosticNeighbours neighbours();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
};

} // namespace zoradur
