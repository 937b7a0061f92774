#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class ProcessTable;

// The program behind a tunnel: a local proxy client or a VPN daemon, with the app it belongs
// to. It is not traced from the tunnel itself but inferred from which known executables run,
// and given only when they point to one program.
struct TunnelOwner
{
    // One running process: its id, its parent's id (0 when unknown) and its executable.
    struct RunningProcess
    {
        qint32 pid = 0;
        qint32 parentPid = 0;
        QString path;

        bool operator==(const RunningProcess &) const = default;
    };

    // The table's name for the recognised executable ("mihomo" for verge-mihomo).
    QString process{};
    std::optional<QString> app = std::nullopt;
    // Found among the proxy clients rather than the VPN daemons.
    bool proxy = false;

    // "mihomo (Clash Verge)"; the process alone when the app is the same name or absent.
    [[nodiscard]] QString label() const;

    // Every running process with its parent and its executable, or its short name where the
    // executable cannot be read.
    [[nodiscard]] static QList<RunningProcess> runningProcesses(const ProcessTable &table);
    // The one owner the running processes point to, or none. With the fake-IP flag (a tunnel
    // gateway in 198.18.0.0/15) the cores that hand out such addresses are preferred.
    [[nodiscard]] static std::optional<TunnelOwner> find(const QList<RunningProcess> &processes,
                                                        bool fakeIP);
    // The app named by an "Application Support" folder the path lies in; none for a
    // reverse-domain folder name.
    [[nodiscard]] static std::optional<QString> supportFolderName(const QString &path);

    bool operator==(const TunnelOwner &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"process", self.process);
        visit(u"app", self.app);
        visit(u"proxy", self.proxy);
    }
};

} // namespace zoradur
