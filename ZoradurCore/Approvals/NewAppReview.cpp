#include "NewAppReview.h"

#include "FilterModel/BrowserApps.h"
#include "FilterModel/ProcessRuleKey.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"
#include "Settings/SavedPreferences.h"
#include "Models/StoredJSON.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>

#include <algorithm>
#include <cmath>

namespace zoradur {

namespace {

const json::Context isoDates{DateCoding::iso8601};

Date wholeSeconds(Date date)
{
    return Date::fromSecondsSince1970(std::floor(date.secondsSince1970()));
}

} // namespace

NewAppReview::NewAppReview(QString file, bool moveAside, QObject *parent)
    : QObject(parent)
    , m_file(std::move(file))
{
    const Loaded<Saved> loaded = StoredJSON::load<Saved>(m_file, moveAside, isoDates);
    if (loaded.hasValue()) {
        m_items = loaded.value->items;
        m_dismissed = loaded.value->dismissed;
    }
    // A file that exists but could not be read (or decoded and stayed in place) is kept.
    m_mayWrite = loaded.kind == Loaded<Saved>::Kind::value
        || loaded.kind == Loaded<Saved>::Kind::missing
        || (loaded.kind == Loaded<Saved>::Kind::unreadable && moveAside);
}

QString NewAppReview::defaultFile(const Paths &paths)
{
    return paths.file(QString::fromLatin1(fileName));
}

void NewAppReview::merge(const QList<NewAppSighting> &sightings, Date now)
{
    QList<NewAppSighting> merged = m_items;
    QHash<QString, qsizetype> byApp;
    for (qsizetype i = 0; i < merged.size(); ++i) {
        if (!byApp.contains(merged.at(i).app))
            byApp.insert(merged.at(i).app, i);
    }
    for (const NewAppSighting &sighting : sightings) {
        if (m_dismissed.contains(sighting.app))
            continue;
        if (const auto found = byApp.constFind(sighting.app); found != byApp.cend()) {
            NewAppSighting &item = merged[*found];
            item.first = std::min(item.first, sighting.first);
            item.last = std::max(item.last, sighting.last);
            item.connections = std::max(item.connections, sighting.connections);
            for (const QString &destination : sighting.destinations) {
                if (item.destinations.size() >= maximumDestinations)
                    break;
                if (!item.destinations.contains(destination))
                    item.destinations.append(destination);
            }
            continue;
        }
        NewAppSighting item = sighting;
        if (BrowserApps::contains(item.app))
            item.destinations.clear();
        else
            item.destinations = item.destinations.mid(0, maximumDestinations);
        byApp.insert(item.app, merged.size());
        merged.append(std::move(item));
    }
    const Date oldest = now.addingSeconds(-keptSeconds);
    merged.removeIf([oldest](const NewAppSighting &item) { return item.last < oldest; });
    std::stable_sort(
        merged.begin(), merged.end(),
        [](const NewAppSighting &a, const NewAppSighting &b) { return a.first > b.first; });
    if (merged.size() > maximumItems)
        merged.resize(maximumItems);
    if (merged == m_items)
        return;
    setItems(std::move(merged));
    save();
}

void NewAppReview::dismiss(const QString &appKey, Date date)
{
    QList<NewAppSighting> kept = m_items;
    kept.removeIf([&appKey](const NewAppSighting &item) { return item.app == appKey; });
    setItems(std::move(kept));
    m_dismissed.insert(appKey, date);
    if (m_dismissed.size() > maximumDismissals) {
        const auto earliest = std::min_element(m_dismissed.cbegin(), m_dismissed.cend());
        m_dismissed.remove(earliest.key());
    }
    save();
}

void NewAppReview::clear()
{
    setItems({});
    m_dismissed.clear();
    save();
}

QList<NewAppSighting> NewAppReview::withoutRule(const SavedPreferences &preferences) const
{
    const QMap<QString, bool> table = preferences.rules.value(preferences.profile.rawValue);
    QList<NewAppSighting> result;
    for (const NewAppSighting &item : m_items) {
        const QStringList keys = ProcessRuleKey::keys(item.app);
        if (std::none_of(keys.cbegin(), keys.cend(),
                         [&table](const QString &key) { return table.contains(key); }))
            result.append(item);
    }
    return result;
}

void NewAppReview::save()
{
    if (!m_mayWrite)
        return;
    Saved saved{m_items, m_dismissed};
    for (NewAppSighting &item : saved.items) {
        item.first = wholeSeconds(item.first);
        item.last = wholeSeconds(item.last);
    }
    for (Date &date : saved.dismissed)
        date = wholeSeconds(date);
    const Result<QByteArray> bytes = json::encodeBytes(saved, isoDates);
    if (!bytes)
        return;
    QDir().mkpath(QFileInfo(m_file).absolutePath());
    // A failed write leaves the old file; the list in memory stays as it is.
    (void)LocalFiles::writeAtomically(m_file, *bytes);
}

void NewAppReview::setItems(QList<NewAppSighting> items)
{
    if (items == m_items)
        return;
    m_items = std::move(items);
    Q_EMIT itemsChanged();
}

} // namespace zoradur
