#include "RelayListener.h"

#include "AppRelay.h"
#include "Models/LocalFiles.h"
#include "Platform/Clock.h"
#include "RelayFiles.h"

#include <QDir>
#include <QPointer>

namespace zoradur {

RelayListener::RelayListener(QString folder, Handler handler, const Clock &clock, QObject *parent)
    : QObject(parent)
    , m_folder(std::move(folder))
    , m_handler(std::move(handler))
    , m_clock(clock)
{
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, &RelayListener::scan);
}

Result<void> RelayListener::listen()
{
    if (m_listening)
        return {};
    if (const Result<void> ready = RelayFiles::prepareFolder(m_folder); !ready)
        return ready;
    // Each start begins with an empty folder: nothing an earlier run left is answered.
    RelayFiles::clear(m_folder);
    if (!m_watcher.addPath(m_folder))
        return Result<void>::failure(tr("The relay folder %1 can’t be watched.")
                                         .arg(QDir::toNativeSeparators(m_folder)));
    m_listening = true;
    return {};
}

void RelayListener::scan()
{
    if (!m_listening)
        return;
    const QStringList names = QDir(m_folder).entryList(QDir::Files | QDir::System | QDir::Hidden);
    for (const QString &name : names) {
        if (const std::optional<QUuid> id = AppRelay::requestID(name))
            take(name, *id);
    }
}

void RelayListener::take(const QString &fileName, const QUuid &id)
{
    const QString path = m_folder + u'/' + fileName;
    // A request too large, or no regular file of this user, stays where it is and is not
    // read; the sender removes it at its time-out, else a sweep or the next start does.
    const RelayFiles::Read request = RelayFiles::read(path, AppRelay::requestLimit);
    if (!request.ok())
        return;
    RelayFiles::removeFile(path);
    const QString text = QString::fromUtf8(request.bytes);
    if (!AppRelay::relays(text))
        return;
    Q_EMIT requestTaken(text);
    RelayFiles::sweep(m_folder, AppRelay::staleAge, m_clock.now());
    const QString answerPath = m_folder + u'/' + AppRelay::answerFileName(id);
    m_handler(text, [self = QPointer<RelayListener>(this),
                     answerPath](std::optional<QByteArray> answer) {
        if (!answer || !self)
            return;
        // A failed write is not reported: the sender times out.
        if (LocalFiles::writeAtomically(answerPath, *answer))
            Q_EMIT self->answered(answerPath);
    });
}

} // namespace zoradur
