#pragma once

#include <QByteArray>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

namespace zoradur {

class Clock;
class LocalFiles;
class MCPServer;
class MCPStdioHost;
class PowerAssertions;
class SleepAssertion;
class ProtectionStore;
class UserDefaults;
struct AwakeRelayRequest;
struct ProtectCommand;

// The `zoradur` command (also `pb`): reads the words after its name and runs one verb. Relayed
// verbs go to the running app and print its answer; `history` and `protect` work on the app's
// files when the app does not answer for them; `agent-log` reads the agent network log's file
// itself; `mcp` serves agents over standard input and output; `agent-event` takes an agent's
// hook payload quietly. Exit statuses: 0 done, 1 failed, 2 the words were wrong.
class CommandLineProgram : public QObject
{
    Q_OBJECT

public:
    struct Environment
    {
        // The app's data folder, where its files and the relay live.
        QString dataFolder;
        const Clock *clock = nullptr;
        LocalFiles *files = nullptr;
        std::function<void(const QByteArray &)> out;
        std::function<void(const QByteArray &)> err;
        // The protocol's transport for `mcp`.
        int input = 0;
        int output = 1;
        // Whether the app runs; the app of the data folder when empty.
        std::function<bool()> appRunning;
        // Where `awake` takes its hold; none holds nothing.
        PowerAssertions *assertions = nullptr;
    };

    explicit CommandLineProgram(Environment environment, QObject *parent = nullptr);
    ~CommandLineProgram() override;

    // Runs the verb; `finished` follows once, later.
    void run(const QStringList &arguments);

    [[nodiscard]] static QString usage();
    [[nodiscard]] static QString versionText();

Q_SIGNALS:
    void finished(int status);

private:
    void runRelayed(const QStringList &words);
    // Leaves the hold to the running app; refused when it does not run.
    void relayHold(const AwakeRelayRequest &request, bool json);
    void runHistory(const QStringList &words);
    void runProtect(const QStringList &words);
    void runProtectionStore(const ProtectCommand &command);
    void runMCP();
    void runAwake(const QStringList &words);
    void runAgentLog(const QStringList &words);
    void runAgentEvent(const QStringList &words);

    bool appRunning() const;
    UserDefaults &defaults();
    void print(const QString &text);
    void printBytes(const QByteArray &bytes);
    void fail(const QString &text, int status = 1);
    void finish(int status);

    Environment m_environment;
    std::unique_ptr<UserDefaults> m_defaults;
    std::unique_ptr<ProtectionStore> m_protection;
    std::unique_ptr<MCPServer> m_server;
    std::unique_ptr<MCPStdioHost> m_host;
    // `awake`'s hold, and the command it runs under it.
    std::unique_ptr<SleepAssertion> m_hold;
    std::unique_ptr<QProcess> m_child;
    bool m_finished = false;
};

} // namespace zoradur
