#include "CommandLineToolRow.h"

#include <QCoreApplication>

#include <memory>

namespace zoradur {

namespace CommandLineToolRow {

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
    if (tool.source == CommandLineTool::Source::app) {
        const QString installed =
            tr("Version %1 in %2. It updates with the app.").arg(version, tool.path);
        if (state.toolOnSearchPath)
            return installed;
        return installed + u' '
            + tr("A new login may be needed before your shell finds it.");
    }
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

} // namespace CommandLineToolRow

CommandLineLink::CommandLineLink(CommandLineTool::Environment environment,
                                 std::optional<QString> appCopy, QObject *parent)
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_appCopy(std::move(appCopy))
{ }

void CommandLineLink::reset(CommandLineTool::Environment environment,
                            std::optional<QString> appCopy)
{
    m_environment = std::move(environment);
    m_appCopy = std::move(appCopy);
}

CommandLineToolRowModel::CommandLineToolRowModel(QObject *parent)
    : QObject(parent)
{ }

void CommandLineToolRowModel::setLink(CommandLineLink *link)
{
    if (m_link == link)
        return;
    m_link = link;
    m_state = {};
    m_state.bundledPath = link ? link->appCopy() : std::nullopt;
    Q_EMIT linkChanged();
    Q_EMIT stateChanged();
}

QString CommandLineToolRowModel::buttonText() const
{
    switch (control()) {
    case CommandLineToolRow::Control::install:
        return CommandLineToolRow::tr("Install", "Button: install the zoradur command");
    case CommandLineToolRow::Control::useAppCopy:
        return CommandLineToolRow::tr(
            "Use app’s copy", "Button: point the zoradur command at the copy inside Zoradur.app");
    case CommandLineToolRow::Control::none:
    case CommandLineToolRow::Control::progress:
        break;
    }
    return {};
}

void CommandLineToolRowModel::check()
{
    check({});
}

void CommandLineToolRowModel::check(std::function<void()> then)
{
    if (!m_link || !m_state.bundledPath) {
        if (then)
            then();
        return;
    }
    // The two halves run side by side; their results are applied together.
    struct Halves
    {
        std::optional<CommandLineTool> tool;
        std::optional<QString> bundled;
        int left = 2;
    };
    auto halves = std::make_shared<Halves>();
    const auto finish = [this, halves, then = std::move(then)] {
        if (--halves->left > 0)
            return;
        m_state.tool = halves->tool;
        m_state.toolOnSearchPath = !halves->tool
            || CommandLineTool::isOnSearchPath(m_link->environment(), halves->tool->path);
        m_state.bundled = halves->bundled;
        m_state.checked = true;
        Q_EMIT stateChanged();
        Q_EMIT checked();
        if (then)
            then();
    };
    const CommandLineTool::Environment &environment = m_link->environment();
    CommandLineTool::installed(environment, m_state.bundledPath, this,
                               [halves, finish](std::optional<CommandLineTool> tool) {
                                   halves->tool = std::move(tool);
                                   finish();
                               });
    CommandLineTool::versionOf(environment, *m_state.bundledPath, this,
                               [halves, finish](std::optional<QString> version) {
                                   halves->bundled = std::move(version);
                                   finish();
                               });
}

void CommandLineToolRowModel::install()
{
    if (!m_link || !m_state.bundledPath || m_state.busy)
        return;
    m_state.busy = true;
    m_state.error.reset();
    Q_EMIT stateChanged();
    CommandLineTool::link(m_link->environment(), *m_state.bundledPath, m_state.tool, this,
                          [this](Result<QString> linked) {
                              if (!linked)
                                  m_state.error = linked.message();
                              check([this] {
                                  m_state.busy = false;
                                  Q_EMIT stateChanged();
                              });
                          });
}

} // namespace zoradur
