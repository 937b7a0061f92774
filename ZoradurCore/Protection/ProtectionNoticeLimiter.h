#pragma once

#include "FilterControl/HistoryAction.h"
#include "Models/Date.h"
#include "Models/JsonCoding.h"
#include "Models/Result.h"
#include "Models/UserDefaults.h"

#include <QMap>
#include <QString>

namespace zoradur {

class Calendar;

// At most one Protection notice per app and host per calendar day. Kept in the user defaults
// as JSON ({"sent": {"<app>|<host>": seconds since 2001}}); entries live two days.
struct ProtectionNoticeLimiter
{
    static constexpr double lifetimeSeconds = 172'800;
    static inline const QString defaultsKey = QStringLiteral("protection.notices");

    QMap<QString, Date> sent;

    // The app text (an app key, not a display name) and the host, both lower-cased.
    [[nodiscard]] static QString key(const QString &app, const QString &host);

    // Drops entries two days old or older, then answers whether a notice about this pair may
    // go out now; a yes records it. The caller stores the limiter after a yes.
    [[nodiscard]] bool consult(const QString &app, const QString &host, Date now,
                               const Calendar &calendar);
    // Removes the entries the action names; answers how many.
    qsizetype forget(const HistoryAction &action, Date now, const Calendar &calendar);

    // The stored limiter: none when nothing is stored, a failure when it does not decode.
    [[nodiscard]] static Result<std::optional<ProtectionNoticeLimiter>>
    stored(const UserDefaults &defaults);
    // Empty when nothing is stored or it does not decode.
    [[nodiscard]] static ProtectionNoticeLimiter load(const UserDefaults &defaults);
    [[nodiscard]] Result<void> save(UserDefaults &defaults) const;
    // Forgets on the stored limiter directly, for history erasing without a store at hand. A
    // stored value that does not decode is left alone and reported.
    [[nodiscard]] static Result<qsizetype>
    forget(const HistoryAction &action, UserDefaults &defaults, Date now, const Calendar &calendar);

    bool operator==(const ProtectionNoticeLimiter &) const = default;

    template<typename Self, typename Visit>
    static void jsonFields(Self &self, Visit &visit)
    {
        visit(u"sent", self.sent);
    }
};

} // namespace zoradur
