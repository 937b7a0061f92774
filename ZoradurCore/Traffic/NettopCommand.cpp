#include "NettopCommand.h"

#include <QCoreApplication>

#include <array>
#include <string_view>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// Stands for the sampler's path in the program column and for the traffic kind among the
// arguments.
constexpr std::u16string_view samplerPlaceholder = u"<sampler>";
constexpr std::u16string_view kindPlaceholder = u"<kind>";

struct CommandRow
{
    ToolPlatform platform;
    bool logging;
    std::u16string_view program;
    std::u16string_view arguments; // separated by single spaces
};

// macOS runs the tool under a pseudo-terminal so that it flushes every line; the sampler of
// the Linux rows writes each table in one piece and needs no terminal.
constexpr std::array commandTable{
    CommandRow{ToolPlatform::macOS, true, u"/usr/bin/script",
               u"-q -F /dev/null /usr/bin/nettop -L 0 -s 1 -n -x -J interface,bytes_in,bytes_out "
               u"-t <kind>"},
    CommandRow{ToolPlatform::macOS, false, u"/usr/bin/nettop", u"-L 1 -n -x -J bytes_in,bytes_out"},
    CommandRow{ToolPlatform::linuxOS, true, samplerPlaceholder,
               u"--samples 0 --interval 1 --columns interface,bytes_in,bytes_out --traffic <kind>"},
    CommandRow{ToolPlatform::linuxOS, false, samplerPlaceholder,
               u"--samples 1 --columns bytes_in,bytes_out"},
};

QString text(std::u16string_view view)
{
    return QString(reinterpret_cast<const QChar *>(view.data()), qsizetype(view.size()));
}

} // namespace

QString NettopCommand::defaultSamplerPath()
{
    return QCoreApplication::applicationDirPath() + u"/zoradur-traffic-sampler"_s;
}

NettopCommand::NettopCommand(ToolPlatform platform, QString samplerPath)
    : m_platform(platform)
    , m_samplerPath(std::move(samplerPath))
{ }

ToolCommand NettopCommand::logging(const QString &kind) const
{
    return command(true, kind);
}

ToolCommand NettopCommand::once() const
{
    return command(false, {});
}

ToolCommand NettopCommand::command(bool logging, const QString &kind) const
{
    for (const CommandRow &row : commandTable) {
        if (row.platform != m_platform || row.logging != logging)
            continue;
        ToolCommand result;
        result.program = row.program == samplerPlaceholder ? m_samplerPath : text(row.program);
        for (const QString &argument : text(row.arguments).split(u' '))
            result.arguments.append(argument == text(kindPlaceholder) ? kind : argument);
        if (countsLoopback && m_platform == ToolPlatform::linuxOS)
            result.arguments.append(u"--include-loopback"_s);
        if (m_platform == ToolPlatform::linuxOS)
            result.arguments += samplerArguments;
        return result;
    }
    Q_UNREACHABLE();
    return {};
}

} // namespace zoradur
