#pragma once

#include "Ipc/IpcServer.h"
#include "Models/Result.h"

#include <QObject>
#include <QStringList>

#include <memory>

namespace zoradur {

// One running app per user and data folder. A second launch hands its links and documents
// (or, with none, a reopen) to the running one over a private local socket and exits; only a
// process of the same user is heard. The socket's path is AppInstance's, by which the
// command-line tool tells that the app runs.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    explicit SingleInstance(QString socketPath, QObject *parent = nullptr);
    ~SingleInstance() override;

    // Hands the arguments to the running app; true when it took them. Waits at most a few
    // seconds for a silent one.
    [[nodiscard]] bool forward(const QStringList &arguments);
    // Becomes the running app.
    [[nodiscard]] Result<void> listen();

Q_SIGNALS:
    // Another launch's arguments; none asks to reopen.
    void received(const QStringList &arguments);

private:
    QString m_socketPath;
    std::unique_ptr<IpcServer> m_server;
};

} // namespace zoradur
