#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Protection/ProtectionState.h"

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// What the protect command reports as Protection's status: the parts switched on, the lists
// in force with their download state, and how many entries they hold.
struct ProtectionStatus
{
    struct List
    {
        QString id;
        QString name;
        QString category;
        QString licence;
        QString url;
        qint64 entries = 0;
        std::optional<Date> updated;
        std::optional<Date> checked;
        std::optional<QString> error;

        bool operator==(const List &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"id", self.id);
            visit(u"name", self.name);
            visit(u"category", self.category);
            visit(u"licence", self.licence);
            visit(u"url", self.url);
            visit(u"entries", self.entries);
            visit(u"updated", self.updated);
            visit(u"checked", self.checked);
            visit(u"error", self.error);
        }
    };

    bool threats = false;
    bool trackers = false;
    bool agentGuard = false;
    QString trackerList;
    qint64 uploadLimitMB = 0; // as set, not clamped
    std::optional<bool> filterActive;
    qint64 threatEntries = 0; // built-in threat lists only
    qint64 trackerEntries = 0; // built-in tracker lists only
    std::optional<Date> updated; // the oldest update among the lists in force
    QStringList allowedSites;
    QList<List> lists;

    [[nodiscard]] static ProtectionStatus make(const SavedPreferences &preferences,
                                               std::optional<bool> filterActive,
                                               const QMap<QString, ProtectionListState> &states);

    bool operator==(const ProtectionStatus &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"threats", self.threats);
        visit(u"trackers", self.trackers);
        visit(u"agentGuard", self.agentGuard);
        visit(u"trackerList", self.trackerList);
        visit(u"uploadLimitMB", self.uploadLimitMB);
        visit(u"filterActive", self.filterActive);
        visit(u"threatEntries", self.threatEntries);
        visit(u"trackerEntries", self.trackerEntries);
        visit(u"updated", self.updated);
        visit(u"allowedSites", self.allowedSites);
        visit(u"lists", self.lists);
    }
};

} // namespace zoradur
