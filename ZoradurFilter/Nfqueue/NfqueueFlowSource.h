#pragma once

#include "ZoradurFilter/FlowSource.h"

#include <QString>

#include <memory>

namespace zoradur {

class Clock;
class ProcessTable;

// The system's new connections through netfilter's queue: our nftables table sends the first
// packet of each one to the queue, where it waits for the filter's verdict (or is held, for a
// pause); peeked connections keep queueing their outbound packets until the filter has read
// enough. Each connection-tracking entry is one flow, released when the kernel forgets the
// connection. While no source listens the table lets everything pass.
class NfqueueFlowSource final : public FlowSource
{
public:
    static constexpr quint16 defaultQueue = 7321;

    struct Options
    {
        quint16 queue = defaultQueue;
        // The `nft` tool; found on the system path (and in /usr/sbin) when empty.
        QString nftProgram;
        // False leaves the table behind when the source ends, as a crash would.
        bool removesTableOnExit = true;
    };

    NfqueueFlowSource(const ProcessTable &processes, const Clock &clock, Options options);
    ~NfqueueFlowSource() override;
    NfqueueFlowSource(const NfqueueFlowSource &) = delete;
    NfqueueFlowSource &operator=(const NfqueueFlowSource &) = delete;

    void applySettings(FlowHandler &handler, const FilterSettings &settings,
                       Completion done) override;
    void resume(const FlowPointer &flow, const NewFlowVerdict &verdict) override;
    void cut(const FlowPointer &flow) override;

    // Stops handing flows to the handler and removes the table (unless told to leave it), so
    // a handler about to go can be destroyed first. Resumes and cuts after it do nothing.
    void stop();

    // Runs `nft` with the arguments (no shell). Returns an empty text, or why it failed.
    static QString runNft(const QString &program, const QStringList &arguments);

private:
    struct Engine;
    std::unique_ptr<Engine> m_engine;
};

} // namespace zoradur
