#include "ToolsStore.h"

#include "Models/UserDefaults.h"
#include "Platform/Clock.h"

#include <QHash>

#include <algorithm>

namespace zoradur {

namespace {

const QString favoritesKey = QStringLiteral("destinationFavorites");

} // namespace

ToolsStore::ToolsStore(const Clock &clock, SocketInventory inventory, UserDefaults *defaults,
                       QObject *parent)
    : QObject(parent)
    , m_clock(clock)
    , m_inventory(std::move(inventory))
    , m_defaults(defaults)
{
    if (!m_inventory) {
        m_inventory = [&clock](QObject *context, ExpertTools::SocketsDone done) {
            ExpertTools::sockets(clock, context, std::move(done));
        };
    }
    m_nameLookup = &ExpertTools::reverseLookup;
    // Anything but a list of texts under the key counts as no favourites.
    if (m_defaults) {
        const QVariant stored = m_defaults->value(favoritesKey);
        if (stored.typeId() == QMetaType::QStringList || stored.typeId() == QMetaType::QVariantList) {
            const QVariantList items = stored.toList();
            const bool allTexts = std::all_of(items.begin(), items.end(), [](const QVariant &item) {
                return item.typeId() == QMetaType::QString;
            });
            if (allTexts) {
                for (const QVariant &item : items)
                    m_favorites.insert(item.toString());
            }
        } else if (stored.typeId() == QMetaType::QString) {
            // The INI file gives back a list of one as a plain text.
            m_favorites.insert(stored.toString());
        }
    }
}

QStringList ToolsStore::favoriteList() const
{
    QStringList list(m_favorites.begin(), m_favorites.end());
    list.sort();
    return list;
}

void ToolsStore::toggleFavorite(const QString &endpoint)
{
    if (!m_favorites.remove(endpoint))
        m_favorites.insert(endpoint);
    if (m_defaults)
        m_defaults->setValue(favoritesKey, favoriteList());
    Q_EMIT favoritesChanged();
}

void ToolsStore::reverseLookup(const QString &endpoint, QObject *context,
                               std::function<void(QString text)> done) const
{
    m_nameLookup(endpoint, context, std::move(done));
}

void ToolsStore::setSection(const QString &section)
{
    if (section == m_section)
        return;
    m_section = section;
    Q_EMIT sectionChanged();
}

void ToolsStore::setFilter(const QString &filter)
{
    if (filter == m_filter)
        return;
    m_filter = filter;
    Q_EMIT filterChanged();
}

void ToolsStore::setOutput(const QString &output)
{
    if (output == m_output)
        return;
    m_output = output;
    Q_EMIT outputChanged();
}

void ToolsStore::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    Q_EMIT busyChanged();
}

void ToolsStore::refreshSockets()
{
    setBusy(true);
    m_inventory(this, [this](const Result<QList<SocketDestination>> &fresh) {
        if (fresh)
            merge(*fresh);
        else
            setOutput(fresh.message());
        setBusy(false);
    });
}

void ToolsStore::merge(const QList<SocketDestination> &fresh)
{
    QSet<QString> current;
    QHash<QString, SocketDestination> byID;
    const Date now = m_clock.now();
    // Remembered rows first, so that a socket the inventory lists again takes its fresh date
    // and state; among fresh rows of one id the later wins.
    for (const SocketDestination &row : std::as_const(m_sockets)) {
        if (now.secondsSince(row.date) < socketMemory)
            byID.insert(row.id(), row);
    }
    for (const SocketDestination &row : fresh) {
        const QString id = row.id();
        current.insert(id);
        byID.insert(id, row);
    }
    QList<SocketDestination> rows = byID.values();
    std::sort(rows.begin(), rows.end(), [](const SocketDestination &a, const SocketDestination &b) {
        return a.date > b.date;
    });
    if (rows.size() > socketLimit)
        rows.resize(socketLimit);

    if (current != m_currentSocketIDs) {
        m_currentSocketIDs = current;
        Q_EMIT currentSocketIDsChanged();
    }
    m_sockets = std::move(rows);
    Q_EMIT socketsChanged();
}

} // namespace zoradur
