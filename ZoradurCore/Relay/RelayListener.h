#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QFileSystemWatcher>
#include <QObject>
#include <QSet>
#include <QString>

#include <functional>
#include <optional>

namespace zoradur {

class Clock;

// The app's end of the command relay: watches the relay folder for request files, hands each
// request's text to the handler and writes what the handler answers. The folder is emptied
// when listening starts. Lives on the main thread for as long as the relay should listen.
class RelayListener : public QObject
{
    Q_OBJECT

public:
    using Reply = std::function<void(std::optional<QByteArray> answer)>;
    // Runs on the main thread; may reply later, once, or never to give no answer.
    using Handler = std::function<void(const QString &text, Reply reply)>;

    RelayListener(QString folder, Handler handler, const Clock &clock, QObject *parent = nullptr);

    // Creates the folder (0700) when missing and refuses one that is not the user's own and
    // private; then empties it and starts watching.
    [[nodiscard]] Result<void> listen();
    bool isListening() const { return m_listening; }
    const QString &folder() const { return m_folder; }

    // Handles every request file now in the folder; the watcher calls it on each change.
    void scan();

Q_SIGNALS:
    // A request was read and handed on (its file is gone by then).
    void requestTaken(const QString &text);
    // An answer file was written.
    void answered(const QString &answerPath);

private:
    void take(const QString &fileName, const QUuid &id);

    QString m_folder;
    Handler m_handler;
    const Clock &m_clock;
    QFileSystemWatcher m_watcher;
    bool m_listening = false;
};

} // namespace zoradur
