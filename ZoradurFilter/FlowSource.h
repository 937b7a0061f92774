#pragma once

#include "FlowVerdicts.h"
#include "SocketFlow.h"

#include <QByteArray>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

// What the filter answers when the flow source asks. The source calls it from threads of its
// own, any number at once.
class FlowHandler
{
public:
    virtual ~FlowHandler() = default;

    virtual NewFlowVerdict handleNewFlow(const FlowPointer &flow) = 0;
    // `offset` is the position of the first shown byte in the flow's outbound stream.
    virtual DataVerdict handleOutboundData(const FlowPointer &flow, quint64 offset,
                                           const QByteArray &bytes) = 0;
    virtual DataVerdict handleOutboundDataComplete(const FlowPointer &flow) = 0;
    // A number that changes whenever the policy new flows are judged by changes, so that the
    // source can tell whether a verdict it remembers still stands for a flow on the same ends.
    virtual quint64 policyGeneration() = 0;
};

// Which flows the source shows the filter: every flow, to decide by its data.
struct FilterSettings
{
    enum class DefaultAction { filterData };

    DefaultAction defaultAction = DefaultAction::filterData;

    bool operator==(const FilterSettings &) const = default;
};

// The system's stream of new socket flows, and the way back to it for flows the filter holds
// or cuts later. Safe to call from any thread.
class FlowSource
{
public:
    // Why the settings could not be applied, for people.
    using Completion = std::function<void(const std::optional<QString> &error)>;

    virtual ~FlowSource() = default;

    // Applies the settings and, when that succeeds, starts handing flows to the handler, which
    // must outlive the source. `done` runs once, on any thread.
    virtual void applySettings(FlowHandler &handler, const FilterSettings &settings,
                               Completion done) = 0;
    // Releases a paused flow with the verdict (allow, drop or peek).
    virtual void resume(const FlowPointer &flow, const NewFlowVerdict &verdict) = 0;
    // Drops a flow that was let through earlier, in both directions.
    virtual void cut(const FlowPointer &flow) = 0;
};

} // namespace zoradur
