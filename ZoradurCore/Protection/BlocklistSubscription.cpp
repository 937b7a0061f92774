#include "BlocklistSubscription.h"

#include "Settings/SavedPreferences.h"

#include <QCoreApplication>
#include <QUuid>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

QString BlocklistSubscription::failureText(Failure failure)
{
    switch (failure) {
    case Failure::invalidURL:
        return QCoreApplication::translate("BlocklistSubscription",
                                           "Use the list’s https:// address.",
                                           "Blocklist subscription error");
    case Failure::duplicate:
        return QCoreApplication::translate("BlocklistSubscription",
                                           "You already subscribe to this list.",
                                           "Blocklist subscription error");
    case Failure::tooMany:
        return QCoreApplication::translate("BlocklistSubscription",
                                           "You can subscribe to at most %1 lists.",
                                           "Blocklist subscription error")
            .arg(maximumLists);
    }
    return {};
}

bool BlocklistSubscription::isWellFormedID(QStringView id)
{
    constexpr qsizetype hexDigits = 8;
    if (!id.startsWith(u"sub-") || id.size() != 4 + hexDigits)
        return false;
    return std::all_of(id.begin() + 4, id.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f');
    });
}

std::optional<QUrl> BlocklistSubscription::checkedURL(const QString &text)
{
    const QUrl url(text.trimmed(), QUrl::StrictMode);
    if (!url.isValid() || url.scheme().toLower() != u"https"_s || url.host().isEmpty()
        || !url.userName().isEmpty() || !url.password().isEmpty())
        return std::nullopt;
    return url;
}

Result<BlocklistSubscription> BlocklistSubscription::add(const QString &address,
                                                         const std::optional<QString> &name,
                                                         SavedPreferences &preferences, Date now)
{
    const auto refuse = [](Failure failure) {
        return Result<BlocklistSubscription>::failure(failureText(failure));
    };
    const std::optional<QUrl> url = checkedURL(address);
    if (!url)
        return refuse(Failure::invalidURL);
    const QString absolute = url->toString(QUrl::FullyEncoded);
    const QList<BlocklistSubscription> existing =
        preferences.blocklistSubscriptions.value_or(QList<BlocklistSubscription>{});
    if (std::any_of(existing.begin(), existing.end(),
                    [&](const BlocklistSubscription &s) { return s.url == absolute; }))
        return refuse(Failure::duplicate);
    if (existing.size() >= maximumLists)
        return refuse(Failure::tooMany);

    QString shownName = name.value_or(QString()).trimmed().left(maximumNameLength);
    if (shownName.isEmpty())
        shownName = url->host();
    if (shownName.isEmpty())
        shownName = absolute;
    const QString id =
        u"sub-"_s + QUuid::createUuid().toString(QUuid::WithoutBraces).left(8).toLower();

    BlocklistSubscription subscription{id, shownName, absolute, std::nullopt, now};
    if (!preferences.blocklistSubscriptions)
        preferences.blocklistSubscriptions.emplace();
    preferences.blocklistSubscriptions->append(subscription);
    return subscription;
}

bool BlocklistSubscription::remove(const QString &id, SavedPreferences &preferences)
{
    if (!preferences.blocklistSubscriptions)
        return false;
    QList<BlocklistSubscription> &list = *preferences.blocklistSubscriptions;
    const auto found = std::find_if(list.begin(), list.end(),
                                    [&](const BlocklistSubscription &s) { return s.id == id; });
    if (found == list.end())
        return false;
    list.erase(found);
    if (list.isEmpty())
        preferences.blocklistSubscriptions.reset();
    return true;
}

bool BlocklistSubscription::setEnabled(bool enabled, const QString &id,
                                       SavedPreferences &preferences)
{
    if (!preferences.blocklistSubscriptions)
        return false;
    for (BlocklistSubscription &subscription : *preferences.blocklistSubscriptions) {
        if (subscription.id != id)
            continue;
        subscription.enabled = enabled ? std::nullopt : std::optional<bool>(false);
        return true;
    }
    return false;
}

} // namespace zoradur
