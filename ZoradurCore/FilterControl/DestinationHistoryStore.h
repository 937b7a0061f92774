#pragma once

#include "FilterControl/DestinationHistory.h"
#include "Models/Calendar.h"
#include "Models/SerialQueue.h"
#include "Models/SocketSample.h"

#include <QHash>
#include <QSet>
#include <QObject>

#include <functional>
#include <optional>

namespace zoradur {

struct ProcessTraffic;
struct TrafficSnapshot;

// Turns live traffic samples into destination history rows, holds them for the views and
// keeps destination-history.json up to date: pruned hourly, written at most once a minute on
// its own queue. The app's start-up binds its four inputs; until then it records nothing.
class DestinationHistoryStore : public QObject
{
    Q_OBJECT

public:
    using SettingsInput = std::function<std::optional<DestinationHistorySettings>()>;
    // Host names the filter knows, by remote address.
    using NamesInput = std::function<QHash<QString, QString>()>;
    using ResolveInput = std::function<std::optional<DestinationApp>(const ProcessTraffic &)>;
    using HiddenInput = std::function<bool()>;

    static constexpr double pruneInterval = 3600.0;
    static constexpr double writeInterval = 60.0;
    // A previous sample is a base for the next only while it is younger than this.
    static constexpr double sampleFreshness = 30.0;
    static constexpr qsizetype maxSeenProcesses = 100'000;
    static constexpr qint64 fileVersion = 1;

    // Without a folder nothing is read or written. Loads the file and prunes it at `now`. A
    // file that does not decode is moved aside and the history starts empty; one that cannot
    // be read is left alone and not overwritten until it reads.
    DestinationHistoryStore(const std::optional<QString> &folder, Date now, Calendar calendar,
                            QObject *parent = nullptr);
    ~DestinationHistoryStore() override;

    void setSettings(SettingsInput input) { m_settings = std::move(input); }
    void setNames(NamesInput input) { m_names = std::move(input); }
    void setResolve(ResolveInput input) { m_resolve = std::move(input); }
    void setViewsAreHidden(HiddenInput input) { m_viewsAreHidden = std::move(input); }

    const QList<DestinationRecord> &records() const { return m_records; }
    bool isDirty() const { return m_dirty; }
    bool isRecording() const;

    // The per-sample step.
    void ingest(const TrafficSnapshot &snapshot);

    [[nodiscard]] QList<DestinationTotal> totals(const QString &app, Date now) const;
    // Memory and file change together: a failed write fails the call and changes nothing.
    [[nodiscard]] Result<qsizetype> forget(const QString &app, Date now);
    [[nodiscard]] Result<qsizetype> apply(const HistoryAction &action, Date now);
    // Writes changed rows however recent the last write, and waits for every write.
    void flush(Date now);

Q_SIGNALS:
    void recordsChanged();

private:
    struct Watched
    {
        DestinationApp app;
        SocketSample sample;
    };

    void load();
    void setRecords(QList<DestinationRecord> records);
    void persist(Date now, bool forced);
    // Whether the file may be replaced; retries a read that failed before.
    bool fileWritable();
    Result<void> commit(QList<DestinationRecord> replacement, Date now);
    void creditSocket(const QString &socket, quint64 received, quint64 sent, const QString &app,
                      Date now, std::optional<QHash<QString, QString>> &names, bool &changed);

    SettingsInput m_settings = [] { return std::nullopt; };
    NamesInput m_names = [] { return QHash<QString, QString>(); };
    ResolveInput m_resolve = [](const ProcessTraffic &) { return std::nullopt; };
    HiddenInput m_viewsAreHidden = [] { return false; };

    std::optional<QString> m_file;
    QList<DestinationRecord> m_records;
    DestinationHistory::RecordIndex m_index;
    QHash<QString, Watched> m_previous;
    // Processes seen since the table's run began under these settings. One that is not among
    // them opened its first socket since the last sample, so its whole first reading is new
    // traffic; the first sample of a run, or of new settings, only sets the bases.
    QSet<QString> m_seen;
    bool m_watching = false;
    std::optional<DestinationHistorySettings> m_lastSettings;
    bool m_dirty = false;
    std::optional<Date> m_lastPersist;
    Date m_lastPrune;
    Calendar m_calendar;
    bool m_heldBack = false;
    // The file exists but could not be read.
    std::optional<QString> m_readError;
    SerialQueue m_writeQueue{QStringLiteral("co.orvel.zoradur.destination-history-write")};
};

} // namespace zoradur
