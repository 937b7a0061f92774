#include "FilterEventJournal.h"

#include "FilterControl/HistoryEraser.h"
#include "Ipc/FilterServiceClient.h"
#include "Models/Calendar.h"
#include "Models/JsonCoding.h"
#include "Models/LocalFiles.h"
#include "Models/StoredJSON.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

FilterEventJournal::FilterEventJournal(QString file, bool moveCorruptAside, const Clock &clock,
                                       const FilterServiceClient *client, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
    , m_moveCorruptAside(moveCorruptAside)
    , m_clock(clock)
    , m_client(client)
{
    load();
}

QString FilterEventJournal::removedFile() const
{
    return QFileInfo(m_file).dir().filePath(removedFileName.toString());
}

void FilterEventJournal::load()
{
    const Loaded<QList<FilterEvent>> events =
        StoredJSON::load<QList<FilterEvent>>(m_file, m_moveCorruptAside);
    if (events.hasValue())
        m_events = *events.value;
    else if (events.kind != Loaded<QList<FilterEvent>>::Kind::missing)
        loadFailed(events, m_file);

    const QString removedPath = removedFile();
    const Loaded<QList<QUuid>> removed =
        StoredJSON::load<QList<QUuid>>(removedPath, m_moveCorruptAside);
    if (removed.hasValue())
        m_removed = *removed.value;
    else if (removed.kind != Loaded<QList<QUuid>>::Kind::missing)
        loadFailed(removed, removedPath);
    m_removedSet = QSet<QUuid>(m_removed.begin(), m_removed.end());
}

template<typename T>
void FilterEventJournal::loadFailed(const Loaded<T> &loaded, const QString &)
{
    // A file that does not decode has been moved aside when the journal may; one that could
    // not be read at all is never overwritten, so its failure stands either way.
    if (m_moveCorruptAside && loaded.kind == Loaded<T>::Kind::unreadable)
        return;
    if (!m_loadFailure)
        m_loadFailure = loaded.error;
    if (!m_error)
        m_error = loaded.error;
}

void FilterEventJournal::refresh()
{
    if (m_requestID || !m_client)
        return;
    const QUuid request = QUuid::createUuid();
    m_requestID = request;
    Q_EMIT fetchingChanged();
    m_client->recentEvents(this, [this, request](Result<QByteArray> reply) {
        if (m_requestID != request)
            return;
        if (!reply)
            return finish(request, reply.message());
        const Result<QList<FilterEvent>> fetched = json::decodeBytes<QList<FilterEvent>>(*reply);
        if (!fetched)
            return finish(request, fetched.message());
        const Result<void> merged = merge(*fetched, m_clock.now());
        finish(request, merged ? std::nullopt : std::optional<QString>(merged.message()));
    });
}

void FilterEventJournal::finish(const QUuid &request, const std::optional<QString> &error)
{
    if (m_requestID != request)
        return;
    setError(error);
    m_requestID.reset();
    Q_EMIT fetchingChanged();
}

Result<void> FilterEventJournal::merge(const QList<FilterEvent> &fetched, Date now)
{
    if (m_loadFailure)
        return Result<void>::failure(*m_loadFailure);
    // Where the stored list holds an id twice, the later entry wins.
    QHash<QUuid, FilterEvent> byID;
    for (const FilterEvent &event : std::as_const(m_events))
        byID.insert(event.id, event);
    const QHash<QUuid, FilterEvent> before = byID;
    for (const FilterEvent &event : fetched) {
        if (!m_removedSet.contains(event.id))
            byID.insert(event.id, event);
    }
    QList<FilterEvent> merged;
    for (const FilterEvent &event : std::as_const(byID)) {
        if (now.secondsSince(event.date) < ageLimit)
            merged.append(event);
    }
    sortNewestFirst(merged);
    if (merged.size() > eventLimit)
        merged.resize(eventLimit);

    QHash<QUuid, FilterEvent> after;
    for (const FilterEvent &event : std::as_const(merged))
        after.insert(event.id, event);
    if (after == before && before.size() == m_events.size())
        return {};

    const Result<QByteArray> bytes = json::encodeBytes(merged);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    if (const Result<void> written = writeAtomically(*bytes, m_file); !written)
        return written;
    setEvents(std::move(merged));
    return {};
}

Result<qsizetype> FilterEventJournal::remove(const HistoryAction &action, Date now,
                                             const Calendar &calendar)
{
    if (m_loadFailure)
        return Error{*m_loadFailure};
    QList<FilterEvent> remaining = m_events;
    const QList<QUuid> taken = HistoryEraser::eraseEvents(action, remaining, now, calendar);
    if (taken.isEmpty())
        return qsizetype(0);

    // The ids stand even when a write below fails, so later merges still keep them out.
    for (const QUuid &id : taken) {
        if (!m_removedSet.contains(id)) {
            m_removed.append(id);
            m_removedSet.insert(id);
        }
    }
    if (m_removed.size() > removedLimit) {
        m_removed.remove(0, m_removed.size() - removedLimit);
        m_removedSet = QSet<QUuid>(m_removed.begin(), m_removed.end());
    }

    const Result<QByteArray> removedBytes = json::encodeBytes(m_removed);
    if (!removedBytes)
        return Error{removedBytes.message()};
    if (const Result<void> written = writeAtomically(*removedBytes, removedFile()); !written)
        return written.error();
    const Result<QByteArray> eventBytes = json::encodeBytes(remaining);
    if (!eventBytes)
        return Error{eventBytes.message()};
    if (const Result<void> written = writeAtomically(*eventBytes, m_file); !written)
        return written.error();
    setEvents(std::move(remaining));
    return taken.size();
}

void FilterEventJournal::sortNewestFirst(QList<FilterEvent> &events)
{
    std::sort(events.begin(), events.end(),
              [](const FilterEvent &a, const FilterEvent &b) { return a.date > b.date; });
}

Result<void> FilterEventJournal::writeAtomically(const QByteArray &data, const QString &path)
{
    const QString folder = QFileInfo(path).path();
    if (!QDir().mkpath(folder))
        return Result<void>::failure(
            QCoreApplication::translate("FilterEventJournal", "The folder %1 couldn’t be made.")
                .arg(folder));
    return LocalFiles::writeAtomically(path, data);
}

void FilterEventJournal::setEvents(QList<FilterEvent> events)
{
    if (events == m_events)
        return;
    m_events = std::move(events);
    Q_EMIT eventsChanged();
}

void FilterEventJournal::setError(const std::optional<QString> &error)
{
    if (error == m_error)
        return;
    m_error = error;
    Q_EMIT errorChanged();
}

} // namespace zoradur
