#pragma once

#include "FilterModel/ProtectionSettings.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

class ProtectionIndex;

// The protect command's answer about one host: whether a threat or tracker list names it,
// which lists, whether Protection as set now would block it, and one sentence for the person.
struct ProtectionCheckResult
{
    struct Listing
    {
        QString list; // the list's name
        QString id;
        QString category;
        std::optional<QString> licence; // built-in lists only

        bool operator==(const Listing &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"list", self.list);
            visit(u"id", self.id);
            visit(u"category", self.category);
            visit(u"licence", self.licence);
        }
    };

    QString host; // normalised
    std::optional<QString> entry; // the host or the parent domain that matched
    bool listed = false;
    QList<Listing> lists;
    std::optional<QString> category; // the kind of block
    bool allowedByYou = false;
    bool localNetwork = false;
    bool wouldBlock = false;
    std::optional<Date> indexBuilt;
    QString note;

    // None when the text holds no usable host. A web address is checked by its host.
    [[nodiscard]] static std::optional<ProtectionCheckResult>
    check(const QString &text, const ProtectionIndex *index, const ProtectionSettings &settings);

    bool operator==(const ProtectionCheckResult &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"host", self.host);
        visit(u"entry", self.entry);
        visit(u"listed", self.listed);
        visit(u"lists", self.lists);
        visit(u"category", self.category);
        visit(u"allowedByYou", self.allowedByYou);
        visit(u"localNetwork", self.localNetwork);
        visit(u"wouldBlock", self.wouldBlock);
        visit(u"indexBuilt", self.indexBuilt);
        visit(u"note", self.note);
    }
};

} // namespace zoradur
