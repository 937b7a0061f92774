#pragma once

#include "Relay/CommandLineTool.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace zoradur {

// What the settings row of the command-line tool shows: one sentence about the installed
// `zoradur` command and at most one control. The row exists only when the app carries its
// own copy of the tool.
namespace CommandLineToolRow {

struct State
{
    // The app's own copy; none when the app carries no tool (then there is no row).
    std::optional<QString> bundledPath{};
    std::optional<CommandLineTool> tool{};
    // The version the app's copy reports.
    std::optional<QString> bundled{};
    bool checked = false;
    bool busy = false;
    std::optional<QString> error{};
    // The installed command's folder is on the app's search path; a link just made in a
    // folder that is not (~/.local/bin before the next login) is found only later.
    bool toolOnSearchPath = true;
};

enum class Control { none, progress, install, useAppCopy };

[[nodiscard]] bool isShown(const State &state);
// The error of the last attempt, else the status sentence.
[[nodiscard]] QString detail(const State &state);
[[nodiscard]] Control control(const State &state);

} // namespace CommandLineToolRow

// The command-line link of the running app: where the app's own copy of the tool is (looked
// up once, when the services are made) and the system the link operations run on.
class CommandLineLink : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.commandLineLink")

public:
    CommandLineLink(CommandLineTool::Environment environment, std::optional<QString> appCopy,
                    QObject *parent = nullptr);

    const CommandLineTool::Environment &environment() const { return m_environment; }
    const std::optional<QString> &appCopy() const { return m_appCopy; }
    // Tests point the link at a folder and a scripted runner.
    void reset(CommandLineTool::Environment environment, std::optional<QString> appCopy);

private:
    CommandLineTool::Environment m_environment;
    std::optional<QString> m_appCopy;
};

// The settings row's state: checks the installed command each time the row is shown, and
// installs or repoints it on the button.
class CommandLineToolRowModel : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(zoradur::CommandLineLink *link READ link WRITE setLink NOTIFY linkChanged REQUIRED)
    Q_PROPERTY(bool shown READ shown NOTIFY linkChanged)
    Q_PROPERTY(QString detail READ detail NOTIFY stateChanged)
    // The trailing control: the progress indicator, or a button with this text, or nothing.
    Q_PROPERTY(bool showsProgress READ showsProgress NOTIFY stateChanged)
    Q_PROPERTY(QString buttonText READ buttonText NOTIFY stateChanged)

public:
    explicit CommandLineToolRowModel(QObject *parent = nullptr);

    CommandLineLink *link() const { return m_link; }
    void setLink(CommandLineLink *link);
    const CommandLineToolRow::State &state() const { return m_state; }
    bool shown() const { return CommandLineToolRow::isShown(m_state); }
    QString detail() const { return CommandLineToolRow::detail(m_state); }
    CommandLineToolRow::Control control() const { return CommandLineToolRow::control(m_state); }
    bool showsProgress() const { return control() == CommandLineToolRow::Control::progress; }
    // Empty when there is no button.
    QString buttonText() const;

    // Finds the installed command and reads the app copy's version, both at once.
    Q_INVOKABLE void check();
    // The button: links the command to the app's copy, then checks again.
    Q_INVOKABLE void install();

Q_SIGNALS:
    void linkChanged();
    void stateChanged();
    // A check has applied its results.
    void checked();

private:
    void check(std::function<void()> then);

    CommandLineLink *m_link = nullptr;
    CommandLineToolRow::State m_state;
};

} // namespace zoradur
