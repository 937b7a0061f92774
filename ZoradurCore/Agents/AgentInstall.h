#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zoradur {

// Which copy of an agent's command-line tool ran: how it was installed (Homebrew, npm, bun,
// cargo, a desktop app, a user-local folder), its version, and the other copies of the same
// tool in the usual tool folders. Derived from the executable's path alone, reading at most one
// package manifest and testing eight paths.
struct AgentInstall
{
    QString executable;
    std::optional<QString> origin;
    std::optional<QString> version;
    QStringList others;

    bool operator==(const AgentInstall &) const = default;

    using IsExecutable = std::function<bool(const QString &path)>;
    using ReadFile = std::function<std::optional<QByteArray>(const QString &path)>;

    // The folders looked through for other copies, in order.
    [[nodiscard]] static QStringList toolFolders(const QString &home);

    // Never fails: an unknown layout gives no origin or version and no other copies.
    [[nodiscard]] static AgentInstall locate(const QString &executable, const QString &home);
    [[nodiscard]] static AgentInstall locate(const QString &executable, const QString &home,
                                             const IsExecutable &isExecutable,
                                             const ReadFile &read);
};

} // namespace zoradur
