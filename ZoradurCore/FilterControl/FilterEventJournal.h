#pragma once

#include "FilterControl/HistoryAction.h"
#include "FilterModel/FilterEvent.h"
#include "Models/Date.h"
#include "Models/Result.h"
#include "Models/StoredJSON.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

class Calendar;
class Clock;
class FilterServiceClient;

// The app's lasting copy of the filter's recent blocked-connection events: a rolling week of
// at most 1000 in filter-events.json, newest first, merged from the filter's short buffer on
// each fetch. The ids of erased events are kept in filter-events-removed.json beside it, so an
// erased event the filter still buffers does not come back.
class FilterEventJournal : public QObject
{
    Q_OBJECT

public:
    static constexpr double ageLimit = 604'800.0; // seven days
    static constexpr qsizetype eventLimit = 1000;
    static constexpr qsizetype removedLimit = 2000;
    static constexpr QStringView fileName = u"filter-events.json";
    static constexpr QStringView removedFileName = u"filter-events-removed.json";

    // Loads both files. With `moveCorruptAside` a damaged file is moved aside (its name plus
    // ".corrupt") and that part starts empty; without it the file stays, and every later merge
    // or removal fails with the load error so that it is never overwritten. `client` is the
    // filter's service, absent for a journal that only erases.
    FilterEventJournal(QString file, bool moveCorruptAside, const Clock &clock,
                       const FilterServiceClient *client = nullptr, QObject *parent = nullptr);

    const QList<FilterEvent> &events() const { return m_events; }
    const std::optional<QString> &error() const { return m_error; }
    const QList<QUuid> &removed() const { return m_removed; }
    const QString &file() const { return m_file; }
    QString removedFile() const;
    // A fetch is in flight.
    bool isFetching() const { return m_requestID.has_value(); }

    // Starts a fetch of the filter's recent events unless one is in flight.
    void refresh();

    // Merges fetched events at `now`: erased ids stay out, a fetched event replaces the stored
    // one with its id, the week and the cap are applied, newest first. Writes only a change.
    [[nodiscard]] Result<void> merge(const QList<FilterEvent> &fetched, Date now);
    // Erases the events the action names; how many went.
    [[nodiscard]] Result<qsizetype> remove(const HistoryAction &action, Date now,
                                           const Calendar &calendar);

    // Newest first; events of equal dates in no defined order.
    static void sortNewestFirst(QList<FilterEvent> &events);
    // Replaces the file in one step with an owner-only file, creating its folder.
    [[nodiscard]] static Result<void> writeAtomically(const QByteArray &data, const QString &path);

Q_SIGNALS:
    void eventsChanged();
    void errorChanged();
    void fetchingChanged();

private:
    void load();
    template<typename T>
    void loadFailed(const Loaded<T> &loaded, const QString &path);
    void finish(const QUuid &request, const std::optional<QString> &error);
    void setEvents(QList<FilterEvent> events);
    void setError(const std::optional<QString> &error);

    QString m_file;
    bool m_moveCorruptAside;
    const Clock &m_clock;
    const FilterServiceClient *m_client;
    QList<FilterEvent> m_events;
    std::optional<QString> m_error;
    std::optional<QUuid> m_requestID;
    QList<QUuid> m_removed;
    QSet<QUuid> m_removedSet;
    std::optional<QString> m_loadFailure;
};

} // namespace zoradur
