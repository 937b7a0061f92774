#pragma once

#include <QString>
#include <QStringList>

namespace zoradur {

// A program and its arguments, passed as they are (no shell).
struct ToolCommand
{
    QString program;
    QStringList arguments;

    bool operator==(const ToolCommand &) const = default;
};

enum class ToolPlatform { macOS, linuxOS };

// The command lines of the per-process traffic table, one row per platform and kind of run.
// macOS has the table as a system tool; on Linux our own sampler prints the same table from
// the filter's kernel counters or the kernel's socket diagnostics, so the parsers read one
// format everywhere.
class NettopCommand
{
public:
    // The sampler installed beside the application's own executable.
    static QString defaultSamplerPath();

    explicit NettopCommand(ToolPlatform platform = ToolPlatform::linuxOS,
                           QString samplerPath = defaultSamplerPath());

    // The long-running table, refreshed every second, with an interface column. `kind` is
    // "external", "wifi" or "wired".
    ToolCommand logging(const QString &kind) const;
    // One refresh of the table with the byte columns only.
    ToolCommand once() const;

    // Counts loopback traffic too, so tests see their own transfers. Linux only.
    bool countsLoopback = false;
    // More arguments for the Linux sampler: tests point it at kernel counters of their own,
    // or make it count from socket diagnostics.
    QStringList samplerArguments;

private:
    ToolCommand command(bool logging, const QString &kind) const;

    ToolPlatform m_platform;
    QString m_samplerPath;
};

} // namespace zoradur
