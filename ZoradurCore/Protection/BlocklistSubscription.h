#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include "Models/Result.h"

#include <QString>
#include <QUrl>
#include <QtGlobal>

#include <optional>

namespace zoradur {

struct SavedPreferences;

// A block list the person added by its https address, kept in the settings file.
struct BlocklistSubscription
{
    // Most subscriptions a person may have, and most that are in force.
    static constexpr qsizetype maximumLists = 8;
    // Largest download of a subscribed list (16 MB).
    static constexpr qint64 maximumBytes = 16'777'216;
    // Most entries a subscribed list may hold.
    static constexpr qint64 maximumEntries = 500'000;

    // Longest name kept.
    static constexpr qsizetype maximumNameLength = 60;

    enum class Failure { invalidURL, duplicate, tooMany };

    // "sub-" followed by eight lower-case hexadecimal digits.
    QString id;
    // At most 60 characters.
    QString name;
    // The absolute https address as normalised when the list was added.
    QString url;
    // Absent means on; only an explicit false turns the list off.
    std::optional<bool> enabled;
    std::optional<Date> added;

    bool operator==(const BlocklistSubscription &) const = default;

    // The sentence shown for a refused add.
    [[nodiscard]] static QString failureText(Failure failure);

    // "sub-" and eight lower-case hexadecimal digits, as add() makes them.
    [[nodiscard]] static bool isWellFormedID(QStringView id);

    // The address as an absolute https URL without user or password; none otherwise. Only
    // https: a list fetched in the clear could be altered on its way.
    [[nodiscard]] static std::optional<QUrl> checkedURL(const QString &text);

    // Adds a subscription at the end of the settings' list, which is left unchanged when the
    // address is refused, already there or the list is full (failureText of the reason).
    [[nodiscard]] static Result<BlocklistSubscription> add(const QString &address,
                                                           const std::optional<QString> &name,
                                                           SavedPreferences &preferences, Date now);
    // Whether a subscription with this id was there to remove.
    static bool remove(const QString &id, SavedPreferences &preferences);
    // Whether a subscription with this id was found. On clears the flag rather than storing
    // true, so the settings file keeps its default form.
    static bool setEnabled(bool enabled, const QString &id, SavedPreferences &preferences);

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"id", self.id);
        visit(u"name", self.name);
        visit(u"url", self.url);
        visit(u"enabled", self.enabled);
        visit(u"added", self.added);
    }
};

} // namespace zoradur
