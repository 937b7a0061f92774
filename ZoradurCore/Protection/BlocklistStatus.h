#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Protection/BlocklistSubscription.h"
#include "Protection/ProtectionState.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// The summary of the person's subscribed lists that the Protection settings show: one row per
// subscription, on or off, with its download state, and the limits that apply. Computed on
// demand; stores nothing.
struct BlocklistStatus
{
    struct Row
    {
        QString id;
        QString name;
        QString url;
        bool on = true;
        qint64 entries = 0;
        std::optional<qint64> skipped;
        std::optional<Date> updated;
        std::optional<Date> checked;
        std::optional<QString> error;

        Row() = default;
        Row(const BlocklistSubscription &subscription,
            const QMap<QString, ProtectionListState> &states);

        // The row's one-line status, for example "48,213 entries · updated 2 hours ago".
        [[nodiscard]] QString statusText(Date now, const QLocale &locale = QLocale()) const;

        bool operator==(const Row &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"id", self.id);
            visit(u"name", self.name);
            visit(u"url", self.url);
            visit(u"on", self.on);
            visit(u"entries", self.entries);
            visit(u"skipped", self.skipped);
            visit(u"updated", self.updated);
            visit(u"checked", self.checked);
            visit(u"error", self.error);
        }
    };

    QList<Row> lists;
    std::optional<bool> filterActive;
    qint64 maximumLists = BlocklistSubscription::maximumLists;
    qint64 maximumEntriesPerList = BlocklistSubscription::maximumEntries;
    qint64 maximumMegabytes = BlocklistSubscription::maximumBytes / 1'048'576;

    BlocklistStatus() = default;
    BlocklistStatus(const SavedPreferences &preferences, const ProtectionState &state,
                    std::optional<bool> filterActive);

    bool operator==(const BlocklistStatus &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"lists", self.lists);
        visit(u"filterActive", self.filterActive);
        visit(u"maximumLists", self.maximumLists);
        visit(u"maximumEntriesPerList", self.maximumEntriesPerList);
        visit(u"maximumMegabytes", self.maximumMegabytes);
    }
};

} // namespace zoradur
