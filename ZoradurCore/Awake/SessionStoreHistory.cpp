#include "SessionStore.h"

#include "FilterControl/HistoryEraser.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(lcSessions, "zoradur.awake")

QString historyPath(const QString &directory)
{
    return QDir(directory).filePath(SessionStore::fileName.toString());
}

// Keeps what decoded of a history file: a bad element costs itself only, and the file is
// copied aside (never moved: the next save replaces it) so nothing is lost unseen.
QList<WorkSession> decodeHistory(const QString &path, const QByteArray &bytes)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    QList<WorkSession> sessions;
    bool damaged = !document.isArray();
    for (const QJsonValue &element : document.array()) {
        if (Result<WorkSession> session = json::decode<WorkSession>(element))
            sessions.append(std::move(session).value());
        else
            damaged = true;
    }
    if (damaged) {
        const QString aside = path + u".corrupt"_s;
        QFile::remove(aside);
        QFile::copy(path, aside);
        qCWarning(lcSessions, "sessions.json did not decode wholly; a copy is kept beside it");
    }
    sessions.removeIf([](const WorkSession &session) { return session.isTrivial(); });
    return sessions;
}

Result<void> writeSessions(const QString &directory, const QList<WorkSession> &sessions)
{
    if (!QDir().mkpath(directory))
        return Result<void>::failure(
                QCoreApplication::translate("SessionStore", "Couldn’t create the folder %1.")
                        .arg(directory));
    const Result<QByteArray> bytes = json::encodeBytes(sessions);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    return LocalFiles::writeAtomically(historyPath(directory), *bytes);
}

} // namespace

void SessionStore::loadHistoryFile()
{
    const QString path = historyPath(m_dependencies.directory);
    const FileRead read = LocalFiles::read(path);
    // Only a missing file is an empty history: one that could not be read stays untouched
    // until it reads again.
    m_historyBlocked = read.status == FileRead::Status::failed;
    if (read.ok())
        m_history = decodeHistory(path, read.bytes);
    else if (m_historyBlocked)
        qCWarning(lcSessions, "sessions.json could not be read; it is left alone");
}

bool SessionStore::retryHistoryRead()
{
    const QString path = historyPath(m_dependencies.directory);
    const FileRead read = LocalFiles::read(path);
    if (read.status == FileRead::Status::failed)
        return false;
    m_historyBlocked = false;
    if (read.ok()) {
        // Sessions that ended while the file was out of reach come first, as the newest.
        const QList<WorkSession> stored = decodeHistory(path, read.bytes);
        for (const WorkSession &session : stored) {
            const bool known = std::any_of(m_history.cbegin(), m_history.cend(),
                                           [&](const WorkSession &s) { return s.id == session.id; });
            if (!known)
                m_history.append(session);
        }
        if (m_history.size() > historyLimit)
            m_history.resize(historyLimit);
        Q_EMIT historyChanged();
    }
    return true;
}

void SessionStore::recordEnded(const WorkSession &session)
{
    m_history.prepend(session);
    if (m_history.size() > historyLimit)
        m_history.resize(historyLimit);
    Q_EMIT historyChanged();
    saveHistory();
    if (m_onEnd)
        m_onEnd(session);
}

void SessionStore::saveHistory()
{
    if (m_dependencies.directory.isEmpty())
        return;
    if (m_historyBlocked && !retryHistoryRead())
        return;
    if (const Result<void> written = writeSessions(m_dependencies.directory, m_history); !written)
        qCWarning(lcSessions, "sessions.json was not saved: %ls", qUtf16Printable(written.message()));
}

void SessionStore::clearHistory()
{
    m_history.clear();
    Q_EMIT historyChanged();
    saveHistory();
}

Result<qsizetype> SessionStore::forgetDestinations(const HistoryAction &action, Date now,
                                                   const Calendar &calendar)
{
    qsizetype removed = HistoryEraser::eraseSessions(action, m_history, now, calendar);
    Q_EMIT historyChanged();
    bool runningChanged = false;
    for (auto it = m_agents.begin(); it != m_agents.end(); ++it) {
        QList<WorkSession> one{it.value()};
        const qsizetype count = HistoryEraser::eraseSessions(action, one, now, calendar);
        removed += count;
        runningChanged = runningChanged || count > 0;
        it.value() = one.first();
    }
    if (runningChanged)
        Q_EMIT agentsChanged();
    if (m_awake) {
        QList<WorkSession> one{*m_awake};
        removed += HistoryEraser::eraseSessions(action, one, now, calendar);
        setAwakeSession(one.first());
    }
    if (!m_dependencies.directory.isEmpty()) {
        if (m_historyBlocked && !retryHistoryRead())
            return Result<qsizetype>::failure(
                    tr("sessions.json could not be read, so it was left as it was."));
        if (const Result<void> written = writeSessions(m_dependencies.directory, m_history);
            !written)
            return Result<qsizetype>::failure(written.message());
    }
    return removed;
}

Result<qsizetype> SessionStore::forgetDestinationsInFile(const HistoryAction &action,
                                                         const QString &directory, Date now,
                                                         const Calendar &calendar)
{
    const QString path = historyPath(directory);
    const FileRead read = LocalFiles::read(path);
    if (read.status == FileRead::Status::missing)
        return qsizetype(0);
    if (!read.ok())
        return Result<qsizetype>::failure(read.error);
    Result<QList<WorkSession>> sessions = json::decodeBytes<QList<WorkSession>>(read.bytes);
    if (!sessions)
        return Result<qsizetype>::failure(sessions.message());
    QList<WorkSession> list = std::move(sessions).value();
    const qsizetype removed = HistoryEraser::eraseSessions(action, list, now, calendar);
    if (removed > 0) {
        if (const Result<void> written = writeSessions(directory, list); !written)
            return Result<qsizetype>::failure(written.message());
    }
    return removed;
}

} // namespace zoradur
