#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

namespace zoradur {

class UserDefaults;

// One answer the automatic decider carried out: what, why, by whom, and the rule keys it
// covers, so the person can read it and reverse it.
struct AutoDecision
{
    static constexpr auto defaultsKey = "decider.log";
    static constexpr qsizetype limit = 200;

    QString group;
    QString title;
    QString profile; // display name of the profile in force
    std::optional<QString> profileID;
    bool allowed = false;
    QString reason;
    QString by; // "rules", or the provider's raw value
    Date date;
    QStringList keys;

    // A log holds at most one record per identity.
    QString identity() const { return group + u'|' + profile; }

    bool operator==(const AutoDecision &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"group", self.group);
        visit(u"title", self.title);
        visit(u"profile", self.profile);
        visit(u"profileID", self.profileID);
        visit(u"allowed", self.allowed);
        visit(u"reason", self.reason);
        visit(u"by", self.by);
        visit(u"date", self.date);
        visit(u"keys", self.keys);
    }
};

// The decider's log, newest first, kept in the user defaults as one JSON array with
// ISO-8601 dates in whole seconds.
class DecisionLog
{
public:
    // Loads at once; stored data that does not decode starts an empty log.
    explicit DecisionLog(UserDefaults &defaults);

    const QList<AutoDecision> &entries() const { return m_entries; }

    // Replaces the group's record for the same profile, puts it first, keeps the newest
    // `limit`, saves.
    void record(AutoDecision decision);
    // Drops the entry with this identity (after it was reversed) and saves.
    void remove(const QString &identity);

    // The log's stored bytes, and the log those bytes hold (empty when they do not decode).
    [[nodiscard]] static QByteArray encoded(const QList<AutoDecision> &entries);
    [[nodiscard]] static QList<AutoDecision> decoded(const QByteArray &bytes);

private:
    void save();

    UserDefaults &m_defaults;
    QList<AutoDecision> m_entries;
};

} // namespace zoradur
