#pragma once

#include "FlowSource.h"

namespace zoradur {

// This system offers the filter no stream of flows: applying the settings fails with a
// sentence that says so, and no flow ever arrives.
class UnavailableFlowSource final : public FlowSource
{
public:
    void applySettings(FlowHandler &handler, const FilterSettings &settings,
                       Completion done) override;
    void resume(const FlowPointer &flow, const NewFlowVerdict &verdict) override;
    void cut(const FlowPointer &flow) override;
};

} // namespace zoradur
