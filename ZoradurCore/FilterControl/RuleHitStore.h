#pragma once

#include "Profiles/ListedRule.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QMap>
#include <QObject>
#include <QString>

#include <optional>

namespace zoradur {

class Calendar;

// How often each filter rule decided a connection: today, in total and when last, kept in
// rule-hits.json. The filter controller's poll feeds it the hits of every connection-log
// snapshot and asks it to save once a minute; the rules list reads the counts.
class RuleHitStore : public QObject
{
    Q_OBJECT

public:
    struct Count
    {
        // The day key of the day `today` belongs to.
        QString day;
        qint64 today = 0;
        qint64 total = 0;
        Date last;

        bool operator==(const Count &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"day", self.day);
            visit(u"today", self.today);
            visit(u"total", self.total);
            visit(u"last", self.last);
        }
    };
    using Counts = QMap<QString, Count>;

    static constexpr double saveInterval = 60.0;
    // Keys not hit for this long are dropped at the next save.
    static constexpr double keyLifetime = 5'184'000.0; // 60 days

    static constexpr QStringView fileName = u"rule-hits.json";

    // Loads the file. A file that does not decode is moved aside and the store starts empty;
    // one that cannot be read is left alone and not overwritten until it reads.
    explicit RuleHitStore(QString file, QObject *parent = nullptr);

    const Counts &counts() const { return m_counts; }
    const QString &file() const { return m_file; }
    bool isDirty() const { return m_dirty; }

    // Adds hits per rule-hit key; entries below 1 are skipped. Saves when the last save is a
    // minute old.
    void record(const QMap<QString, qint64> &hits, Date now, const Calendar &calendar);
    // Writes the counts when they changed since the last save. A failed write keeps them
    // marked as changed, so the next call tries again.
    void saveIfDue(Date now);
    // The key's hits on the day of `now`; 0 when it was last counted on another day.
    qint64 hitsToday(const QString &key, Date now, const Calendar &calendar) const;

    // The rule-hit key of a listed rule; none for exceptions and allowed sites.
    [[nodiscard]] static std::optional<QString> key(const ListedRule::Origin &origin);

Q_SIGNALS:
    void countsChanged();

private:
    // Reads the file; false when it exists but could not be read.
    bool load();
    void setCounts(Counts counts);

    QString m_file;
    Counts m_counts;
    bool m_dirty = false;
    // Seconds since 1970 of the last save; the distant past until the first.
    std::optional<Date> m_lastSave;
    // The file exists but could not be read: it must not be replaced until it reads.
    bool m_unreadFile = false;
};

} // namespace zoradur
