#pragma once

#include "ZoradurFilter/FlowSource.h"

#include <QList>

#include <mutex>
#include <optional>
#include <utility>

namespace zoradur::test {

// A flow source driven by the test: it hands flows and data to the handler it was given and
// records every resume and cut. Applying the settings succeeds unless an error is scripted.
class FakeFlowSource final : public FlowSource
{
public:
    std::optional<QString> settingsError;

    void applySettings(FlowHandler &handler, const FilterSettings &settings,
                       Completion done) override
    {
        {
            const std::lock_guard guard(m_lock);
            appliedSettings.append(settings);
            if (!settingsError)
                m_handler = &handler;
        }
        done(settingsError);
    }

    void resume(const FlowPointer &flow, const NewFlowVerdict &verdict) override
    {
        const std::lock_guard guard(m_lock);
        resumed.append({flow, verdict});
    }

    void cut(const FlowPointer &flow) override
    {
        const std::lock_guard guard(m_lock);
        cuts.append(flow);
    }

    // Each is valid once the settings were applied.
    NewFlowVerdict newFlow(const FlowPointer &flow) { return handler().handleNewFlow(flow); }
    DataVerdict outboundData(const FlowPointer &flow, quint64 offset, const QByteArray &bytes)
    {
        return handler().handleOutboundData(flow, offset, bytes);
    }
    DataVerdict outboundDataComplete(const FlowPointer &flow)
    {
        return handler().handleOutboundDataComplete(flow);
    }

    bool isDelivering() const
    {
        const std::lock_guard guard(m_lock);
        return m_handler != nullptr;
    }

    QList<std::pair<FlowPointer, NewFlowVerdict>> resumedFlows() const
    {
        const std::lock_guard guard(m_lock);
        return resumed;
    }
    QList<FlowPointer> cutFlows() const
    {
        const std::lock_guard guard(m_lock);
        return cuts;
    }

    QList<FilterSettings> appliedSettings;

private:
    FlowHandler &handler()
    {
        const std::lock_guard guard(m_lock);
        return *m_handler;
    }

    mutable std::mutex m_lock;
    FlowHandler *m_handler = nullptr;
    QList<std::pair<FlowPointer, NewFlowVerdict>> resumed;
    QList<FlowPointer> cuts;
};

} // namespace zoradur::test
