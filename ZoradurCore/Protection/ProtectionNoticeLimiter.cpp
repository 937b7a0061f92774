#include "ProtectionNoticeLimiter.h"

#include "FilterControl/HistoryEraser.h"
#include "Models/Calendar.h"

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString ProtectionNoticeLimiter::key(const QString &app, const QString &host)
{
    return app.toLower() + u'|' + host.toLower();
}

bool ProtectionNoticeLimiter::consult(const QString &app, const QString &host, Date now,
                                      const Calendar &calendar)
{
    sent.removeIf(
        [&](const auto &entry) { return now.secondsSince(entry.value()) >= lifetimeSeconds; });
    const QString noticeKey = key(app, host);
    const auto found = sent.constFind(noticeKey);
    if (found != sent.constEnd() && calendar.localDate(*found) == calendar.localDate(now))
        return false;
    sent.insert(noticeKey, now);
    return true;
}

qsizetype ProtectionNoticeLimiter::forget(const HistoryAction &action, Date now,
                                          const Calendar &calendar)
{
    return HistoryEraser::eraseNotices(action, sent, now, calendar);
}

Result<std::optional<ProtectionNoticeLimiter>>
ProtectionNoticeLimiter::stored(const UserDefaults &defaults)
{
    using Answer = Result<std::optional<ProtectionNoticeLimiter>>;
    if (!defaults.contains(defaultsKey))
        return Answer(std::optional<ProtectionNoticeLimiter>());
    const Result<ProtectionNoticeLimiter> decoded =
        json::decodeBytes<ProtectionNoticeLimiter>(defaults.value(defaultsKey).toByteArray());
    if (!decoded)
        return Answer::failure(decoded.message());
    return Answer(std::optional<ProtectionNoticeLimiter>(*decoded));
}

ProtectionNoticeLimiter ProtectionNoticeLimiter::load(const UserDefaults &defaults)
{
    const Result<std::optional<ProtectionNoticeLimiter>> found = stored(defaults);
    return found ? found->value_or(ProtectionNoticeLimiter{}) : ProtectionNoticeLimiter{};
}

Result<void> ProtectionNoticeLimiter::save(UserDefaults &defaults) const
{
    const Result<QByteArray> bytes = json::encodeBytes(*this);
    if (!bytes)
        return Result<void>::failure(bytes.message());
    defaults.setValue(defaultsKey, *bytes);
    return {};
}

Result<qsizetype> ProtectionNoticeLimiter::forget(const HistoryAction &action,
                                                  UserDefaults &defaults, Date now,
                                                  const Calendar &calendar)
{
    const Result<std::optional<ProtectionNoticeLimiter>> found = stored(defaults);
    if (!found)
        return Result<qsizetype>::failure(found.message());
    if (!found->has_value())
        return qsizetype(0);
    ProtectionNoticeLimiter limiter = **found;
    const qsizetype removed = limiter.forget(action, now, calendar);
    if (removed > 0) {
        if (const Result<void> saved = limiter.save(defaults); !saved)
            return Result<qsizetype>::failure(saved.message());
    }
    return removed;
}

} // namespace zoradur
