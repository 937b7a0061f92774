#include "CommandLineToolRow.h"

#include <QCoreApplication>

namespace zoradur::CommandLineToolRow {

namespace {

QString tr(const char *text, const char *comment = nullptr)
{
    return QCoreApplication::translate("CommandLineToolRow", text, comment);
}

} // namespace

bool isShown(const State &state)
{
    return state.bundledPath.has_value();
}

QString detail(const State &state)
{
    if (state.error)
        return *state.error;
    if (!state.checked)
        return tr("Use zoradur and pb in Terminal and in AI agents.");
    if (!state.tool)
        return tr("Adds zoradur and pb for Terminal and AI agents. They update with the app.");
    const CommandLineTool &tool = *state.tool;
    const QString version = tool.version.value_or(tr("unknown", "An unknown version number"));
    if (tool.source == CommandLineTool::Source::app)
        return tr("Version %1 in %2. It updates with the app.").arg(version, tool.path);
    if (state.bundled && CommandLineTool::isOlder(tool.version, state.bundled))
        return tr("%1 is version %2; the app has %3. Use the app’s copy and it updates with the "
                  "app.")
            .arg(tool.path, version, *state.bundled);
    return tr("%1 is version %2 and doesn’t update with the app. Use the app’s copy and it will.")
        .arg(tool.path, version);
}

Control control(const State &state)
{
    if (state.busy)
        return Control::progress;
    if (!state.checked)
        return Control::none;
    if (!state.tool)
        return Control::install;
    if (state.tool->source != CommandLineTool::Source::app)
        return Control::useAppCopy;
    return Control::none;
}

} // namespace zoradur::CommandLineToolRow
