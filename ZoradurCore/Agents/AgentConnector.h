#pragma once

#include "AgentConnection.h"
#include "AgentDetector.h"
#include "AgentSkillBundle.h"
#include "Models/OrderedJSON.h"
#include "Models/Result.h"

#include <QByteArray>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

// Connects agents to the app and takes them off again: the shipped skills in the agent's
// skills folder, the run-tracking hook command in its hook settings file and, for a desktop
// chat app, the tool-server entry in that app's configuration. The settings files are the
// agents' own: they are edited as ordered JSON, so foreign members, member order, number texts
// and the trailing-newline habit survive; what the app added is recognised by content. Every
// check of an install runs before its first write, and a file that cannot be read or parsed
// is left alone. Stateless; every operation does blocking file work.
namespace AgentConnector {

// Files, relative to the home folder.
inline constexpr QStringView claudeConfiguration =
    u"Library/Application Support/Claude/claude_desktop_config.json";
inline constexpr QStringView claudeExtensions =
    u"Library/Application Support/Claude/Claude Extensions";
inline constexpr QStringView claudePlugins = u".claude/plugins/installed_plugins.json";
inline constexpr QStringView codexConfiguration = u".codex/config.toml";

// A file's identity, last change and contents, to see whether it changed between a read and a
// write. The contents count too: file times are only as fine as the kernel's clock tick, and an
// edit of the same length within one tick changes nothing else.
struct FileStamp
{
    bool exists = false;
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modified = 0; // nanoseconds
    QByteArray digest;

    bool operator==(const FileStamp &) const = default;

    // The target of the path, links followed.
    [[nodiscard]] static FileStamp of(const QString &path);
};

// What an edit makes of a settings file's value (an empty object when the file is missing or
// blank); it fails when the value is of a shape it cannot edit.
using SettingsChange = std::function<Result<OrderedJSON>(const std::optional<OrderedJSON> &)>;

// One settings file's edit: read and checked, written later.
struct SettingsEdit
{
    QString path;
    SettingsChange change;
    FileStamp read;
    OrderedJSON value;
    // Removals never bring a missing file into being.
    bool createsFile = true;
};

// None when nothing is at the path or it holds only white space; fails when it cannot be
// read as UTF-8 or parsed.
[[nodiscard]] Result<std::optional<OrderedJSON>> readSettings(const QString &path);
// Reads the file and applies the change; none when the result equals what was read. A missing
// file differs from any result when the edit creates files, and is left missing otherwise.
[[nodiscard]] Result<std::optional<SettingsEdit>>
prepare(const QString &path, const SettingsChange &change, bool createsFile = true);
// Writes the edit atomically through links, keeping the target's permissions and its
// trailing-newline habit. Just before the replace the target is looked at again: when it
// changed since it was read (the agent saved it meanwhile) the change is applied again to what
// it holds now, once; a second change fails rather than lose an edit. `beforeReplace` runs
// just before that look, for tests.
[[nodiscard]] Result<void> commit(const SettingsEdit &edit,
                                  const std::function<void()> &beforeReplace = {});
// Writes a value without comparing it with an earlier read.
[[nodiscard]] Result<void> writeSettings(const OrderedJSON &value, const QString &path);

// The system's own hook handler: an object whose command contains "zoradur" and " agent-event".
[[nodiscard]] bool isOwnHandler(const OrderedJSON &handler);
[[nodiscard]] QSet<QString> installedHookEvents(const std::optional<OrderedJSON> &value);
[[nodiscard]] Result<OrderedJSON> addingHooks(const std::optional<OrderedJSON> &value,
                                              const QStringList &events, const QString &agent,
                                              const QString &tool);
[[nodiscard]] OrderedJSON removingHooks(const OrderedJSON &value);
[[nodiscard]] Result<OrderedJSON> addingToolServer(const std::optional<OrderedJSON> &value,
                                                   const QString &tool);
[[nodiscard]] OrderedJSON removingToolServer(const OrderedJSON &value);
// The app's plug-in supplies Claude's skills; then the skills folder is left alone.
[[nodiscard]] bool pluginInstalled(const QString &home);

[[nodiscard]] Result<void> install(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                                   const QString &tool, const QString &home);
[[nodiscard]] Result<void> remove(const DetectedAgent &agent, const AgentSkillBundle &bundle,
                                  const QString &home);
// Brings installed skills up to date; does nothing for skills never installed or removed.
[[nodiscard]] Result<void> refreshSkills(const DetectedAgent &agent,
                                         const AgentSkillBundle &bundle, const QString &home);

// Reading the state; never fails, an unreadable file reads as a part that is not there.
[[nodiscard]] AgentConnection connection(const DetectedAgent &agent,
                                         const AgentSkillBundle &bundle, const QString &home);
[[nodiscard]] AgentPartState skillsState(AgentKind kind, const AgentSkillBundle &bundle,
                                         const QString &home);
[[nodiscard]] AgentPartState chatState(const QString &home);
// Whether the agent waits for the person to approve the app's hooks: some handler's approval
// key ("<file>:<event_in_snake_case>:<group>:<handler>", quoted) is missing from its
// configuration.
[[nodiscard]] bool hooksNeedReview(const QString &file, const std::optional<OrderedJSON> &settings,
                                   const std::optional<QString> &configuration);

} // namespace AgentConnector

} // namespace zoradur
