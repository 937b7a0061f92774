#include "AgentLogFile.h"

#include "FilterControl/HistoryEraser.h"
#include "FilterControl/HostHistoryFiles.h"
#include "Models/LocalFiles.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString AgentLogFile::changesPath(const QString &file)
{
    return file + u".changes"_s;
}

AgentLogFile::Loading AgentLogFile::read(const QString &file, bool tolerant)
{
    using Status = Loading::Status;
    Loading loading;
    const FileRead snapshotRead = LocalFiles::read(file);
    if (snapshotRead.status == FileRead::Status::missing)
        return loading;
    if (snapshotRead.status == FileRead::Status::failed) {
        loading.status = Status::failed;
        loading.error = snapshotRead.error;
        loading.path = file;
        return loading;
    }
    Result<AgentLogFile> snapshot = json::decodeBytes<AgentLogFile>(snapshotRead.bytes, coding);
    if (!snapshot) {
        loading.status = Status::undecodable;
        loading.error = snapshot.message();
        loading.path = file;
        return loading;
    }
    loading.status = Status::loaded;
    loading.value = std::move(snapshot).value();
    const std::optional<QUuid> snapshotID = std::exchange(loading.value.snapshotID, std::nullopt);
    if (!snapshotID)
        return loading;

    const QString changesFile = changesPath(file);
    const FileRead changesRead = LocalFiles::read(changesFile);
    if (changesRead.status == FileRead::Status::missing)
        return loading;
    if (changesRead.status == FileRead::Status::failed) {
        loading.status = Status::failed;
        loading.error = changesRead.error;
        loading.path = changesFile;
        return loading;
    }
    const Result<Changes> changes = json::decodeBytes<Changes>(changesRead.bytes, coding);
    if (!changes) {
        if (!tolerant) {
            loading.status = Status::undecodable;
            loading.error = changes.message();
            loading.path = changesFile;
            return loading;
        }
        loading.ignoredChanges = changesFile;
        loading.ignoredReason = changes.message();
        return loading;
    }
    // A change set left behind by an older snapshot.
    if (changes->snapshotID != *snapshotID)
        return loading;
    loading.value = applying(std::move(loading.value), *changes);
    return loading;
}

Result<AgentLogFile> AgentLogFile::load(const QString &file, bool tolerant)
{
    Loading loading = read(file, tolerant);
    switch (loading.status) {
    case Loading::Status::loaded:
        return std::move(loading.value);
    case Loading::Status::missing:
        return Result<AgentLogFile>::failure(u"%1 does not exist."_s.arg(file));
    case Loading::Status::failed:
        return Result<AgentLogFile>::failure(loading.error);
    case Loading::Status::undecodable:
        return Result<AgentLogFile>::failure(u"%1 could not be read: %2"_s.arg(loading.path,
                                                                              loading.error));
    }
    return Result<AgentLogFile>::failure(loading.error);
}

AgentLogFile AgentLogFile::applying(AgentLogFile snapshot, const Changes &changes)
{
    QHash<QUuid, AgentNetworkSession> changed;
    for (const AgentNetworkSession &session : changes.sessions)
        changed.insert(session.id, session);
    const QSet<QUuid> removed(changes.removed.cbegin(), changes.removed.cend());
    snapshot.sessions.removeIf(
        [&](const AgentNetworkSession &session) { return removed.contains(session.id); });
    for (AgentNetworkSession &session : snapshot.sessions) {
        if (const auto found = changed.constFind(session.id); found != changed.cend()) {
            session = *found;
            changed.erase(found);
        }
    }
    for (const AgentNetworkSession &session : changes.sessions) {
        if (const auto found = changed.constFind(session.id); found != changed.cend()) {
            snapshot.sessions.append(*found);
            changed.erase(found);
        }
    }
    snapshot.pastHosts.append(changes.addedHosts);
    std::ranges::sort(snapshot.pastHosts);
    snapshot.updated = changes.updated;
    return snapshot;
}

Result<QByteArray> AgentLogFile::encoded() const
{
    return json::encodeBytes(*this, coding);
}

Result<void> AgentLogFile::write(const QString &file) const
{
    const Result<QByteArray> bytes = encoded();
    if (!bytes)
        return Result<void>::failure(bytes.message());
    if (const Result<void> written = LocalFiles::writeAtomically(file, *bytes); !written)
        return written;
    return HostHistoryFiles::removeIfPresent(changesPath(file));
}

Result<qsizetype> AgentLogFile::erase(const HistoryAction &action, const QString &file,
                                      Date reference, const Calendar &calendar)
{
    if (!QFileInfo::exists(file))
        return qsizetype(0);
    Result<AgentLogFile> loaded = load(file, false);
    if (!loaded)
        return Result<qsizetype>::failure(loaded.message());
    AgentLogFile log = std::move(loaded).value();
    QSet<QString> pastHosts(log.pastHosts.cbegin(), log.pastHosts.cend());
    const qsizetype removed =
        HistoryEraser::eraseAgentLog(action, log.sessions, pastHosts, reference, calendar);
    const bool partial = std::holds_alternative<HostMatch>(action)
        || std::get<HistoryRange>(action) != HistoryRange::all;
    if (removed == 0 && partial && !QFileInfo::exists(changesPath(file)))
        return qsizetype(0);
    log.pastHosts = QStringList(pastHosts.cbegin(), pastHosts.cend());
    std::ranges::sort(log.pastHosts);
    log.snapshotID.reset();
    if (const Result<void> written = log.write(file); !written)
        return Result<qsizetype>::failure(written.message());
    return removed;
}

} // namespace zoradur
