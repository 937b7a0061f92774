#pragma once

#include "Models/SerialQueue.h"
#include "Platform/SocketReader.h"

#include <QByteArray>
#include <QHash>
#include <QObject>
#include <QString>

namespace zoradur {

// The sockets of a set of processes from /proc: each process's descriptors that are sockets
// (their inode), matched with the kernel's TCP and UDP tables of this network namespace. Reads
// run on a queue of their own.
class LinuxSocketReader final : public SocketReader
{
public:
    // One row of /proc/net/{tcp,udp}{,6}.
    struct Row
    {
        QString local; // "10.0.0.5:52311", "[::1]:631"
        std::optional<QString> remote; // none for an unconnected socket
        QString state; // "ESTABLISHED", "LISTEN", …; empty for UDP
        quint64 inode = 0;
        bool operator==(const Row &) const = default;
    };

    explicit LinuxSocketReader(QString procRoot = QStringLiteral("/proc"));

    void read(const QList<qint32> &pids, QObject *context, Done done) override;

    // On the calling thread.
    [[nodiscard]] static QList<SocketDestination> readNow(const QList<qint32> &pids,
                                                          const QString &procRoot, Date date);
    // The rows of one table; lines that do not read are skipped.
    [[nodiscard]] static QList<Row> parseTable(const QByteArray &text, bool tcp);

private:
    QString m_procRoot;
    // Answers reach the calling thread through it; the queue, which goes first, finishes its
    // work before it goes.
    QObject m_courier;
    SerialQueue m_queue{QStringLiteral("co.orvel.zoradur.awake-sockets")};
};

} // namespace zoradur
