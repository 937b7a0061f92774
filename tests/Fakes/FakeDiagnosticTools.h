#pragma once

#include "Diagnostics/DiagnosticTools.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace zoradur::test {

// Answers each tool with the output the test scripted for it (pings by host), a moment later
// on the event loop, and records every request with its time-out. An unscripted tool answers
// as one that could not start.
class FakeDiagnosticTools final : public DiagnosticTools
{
public:
    void run(const ToolRequest &request, double timeout, QObject *context,
             CommandRunner::Completion done) override
    {
        requests.append(request);
        timeouts.append(timeout);
        CommandResult result{QStringLiteral("no such tool"), -1};
        if (request.tool == DiagnosticTool::ping) {
            if (const auto found = pings.constFind(request.host); found != pings.cend())
                result = *found;
        } else if (const auto found = outputs.constFind(request.tool); found != outputs.cend()) {
            result = *found;
        }
        QTimer::singleShot(0, context, [result, done = std::move(done)] { done(result); });
    }
    int pingSequenceBase() const override { return sequenceBase; }

    QList<ToolRequest> requestsOf(DiagnosticTool tool) const
    {
        QList<ToolRequest> found;
        for (const ToolRequest &request : requests) {
            if (request.tool == tool)
                found.append(request);
        }
        return found;
    }

    QHash<DiagnosticTool, CommandResult> outputs;
    QHash<QString, CommandResult> pings;
    int sequenceBase = 0;
    QList<ToolRequest> requests;
    QList<double> timeouts;
};

} // namespace zoradur::test
