#pragma once

#include "CommandRunner.h"

#include <QString>

class QObject;

namespace zoradur {

// The system tools the diagnostic probes read, each named for what it answers. Every tool
// answers in the text its parser reads; where the system's own tool prints another form, or
// has none, the platform's table puts a small stand-in of ours in its place that prints that
// text from what the system knows. Tool arguments come from the table, never from the
// caller: the same tool name can mean something else on another system.
enum class DiagnosticTool {
    ping, // reply lines with "icmp_seq=" and "time=", a "% packet loss" summary
    dnsTiming, // a lookup of example.com through the configured resolvers, ";; Query time:"
    defaultRoute, // "gateway:" and "interface:" lines of the default route
    serviceOrder, // "(1) Name" lines, each followed by "(Hardware Port: ..., Device: ...)"
    resolvers, // "nameserver[0] : address" lines
};

struct ToolRequest
{
    DiagnosticTool tool = DiagnosticTool::ping;
    // What to ping, how many probes and how many seconds apart.
    QString host{};
    int count = 0;
    double interval = 0;
};

class DiagnosticTools
{
public:
    virtual ~DiagnosticTools() = default;
    // Answers as the command runner does: `done` runs once on the calling thread, and not at
    // all when `context` goes first. A tool that cannot run answers status -1 with the reason.
    virtual void run(const ToolRequest &request, double timeout, QObject *context,
                     CommandRunner::Completion done) = 0;
    // The sequence number the platform's ping gives its first probe.
    [[nodiscard]] virtual int pingSequenceBase() const = 0;
};

} // namespace zoradur
