#include "AgentLogWriter.h"

#include "Models/LocalFiles.h"
#include "Models/Paths.h"

#include <QFileInfo>

#include <memory>

namespace zoradur {

AgentLogWriter::AgentLogWriter() = default;

void AgentLogWriter::write(AgentLogFile value, QString file, std::function<void()> onFailure)
{
    m_queue.async([this, value = std::move(value), file = std::move(file),
                   onFailure = std::move(onFailure)] {
        if (!writeOnQueue(value, file) && onFailure)
            onFailure();
    });
}

Result<void> AgentLogWriter::checkpoint(bool force, const QString &file, const AgentLogFile &value)
{
    auto result = std::make_shared<Result<void>>();
    m_queue.async([this, force, file, value, result] {
        if (!force && !m_needsCheckpoint)
            return;
        m_base.reset();
        if (const Result<void> folder = Paths::ensureFolder(QFileInfo(file).absolutePath());
            !folder) {
            *result = folder;
            return;
        }
        *result = value.write(file);
        if (*result)
            m_needsCheckpoint = false;
    });
    m_queue.drain();
    return *result;
}

Result<void> AgentLogWriter::writeOnQueue(const AgentLogFile &value, const QString &file)
{
    // Set first, so that whatever fails below leaves a full snapshot due.
    m_needsCheckpoint = true;
    if (m_base) {
        const double age = value.updated.secondsSince(m_base->date);
        if (age >= 0 && age < snapshotLifetime && QFileInfo::exists(file))
            return writeChanges(value, file);
    }
    return writeSnapshot(value, file);
}

Result<void> AgentLogWriter::writeChanges(const AgentLogFile &value, const QString &file)
{
    AgentLogFile::Changes changes;
    changes.snapshotID = m_base->id;
    changes.updated = value.updated;
    QSet<QUuid> present;
    for (const AgentNetworkSession &session : value.sessions) {
        present.insert(session.id);
        const auto found = m_base->sessions.constFind(session.id);
        if (found == m_base->sessions.cend() || *found != session)
            changes.sessions.append(session);
    }
    for (auto it = m_base->sessions.cbegin(); it != m_base->sessions.cend(); ++it) {
        if (!present.contains(it.key()))
            changes.removed.append(it.key());
    }
    for (const QString &host : value.pastHosts) {
        if (!m_base->hosts.contains(host))
            changes.addedHosts.append(host);
    }
    const Result<QByteArray> bytes = json::encodeBytes(changes, AgentLogFile::coding);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    return LocalFiles::writeAtomically(AgentLogFile::changesPath(file), *bytes);
}

Result<void> AgentLogWriter::writeSnapshot(const AgentLogFile &value, const QString &file)
{
    m_base.reset();
    if (const Result<void> folder = Paths::ensureFolder(QFileInfo(file).absolutePath()); !folder)
        return folder;
    QHash<QUuid, AgentNetworkSession> byID;
    for (const AgentNetworkSession &session : value.sessions) {
        if (!byID.contains(session.id))
            byID.insert(session.id, session);
    }
    AgentLogFile written = value;
    // Runs that share an id could not be told apart in a change set.
    const bool extendable = byID.size() == value.sessions.size()
        && (value.sessions.size() >= snapshotRuns || value.pastHosts.size() >= snapshotHosts);
    if (extendable)
        written.snapshotID = QUuid::createUuid();
    if (const Result<void> result = written.write(file); !result)
        return result;
    if (extendable) {
        m_base = Base{*written.snapshotID, value.updated, std::move(byID),
                      QSet<QString>(value.pastHosts.cbegin(), value.pastHosts.cend())};
    }
    m_needsCheckpoint = false;
    return {};
}

} // namespace zoradur
