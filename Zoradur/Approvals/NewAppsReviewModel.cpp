#include "NewAppsReviewModel.h"

#include "Approvals/NewAppReview.h"
#include "Kit/AppIconCache.h"
#include "Models/RelativeTime.h"
#include "Platform/Clock.h"
#include "Protection/ProtectionMonitor.h"
#include "Traffic/TrafficStore.h"

#include <QLocale>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

NewAppsReviewModel::NewAppsReviewModel(QObject *parent)
    : QAbstractListModel(parent)
{ }

void NewAppsReviewModel::setContext(ApprovalContext *context)
{
    if (m_context == context)
        return;
    if (m_context) {
        disconnect(&m_context->parts().store, nullptr, this, nullptr);
        disconnect(&m_context->parts().newApps, nullptr, this, nullptr);
    }
    m_context = context;
    Q_EMIT contextChanged();
    if (context) {
        connect(&context->parts().store, &TrafficStore::preferencesChanged, this,
                &NewAppsReviewModel::refresh);
        connect(&context->parts().newApps, &NewAppReview::itemsChanged, this,
                &NewAppsReviewModel::refresh);
    }
    refresh();
}

void NewAppsReviewModel::setIcons(AppIconCache *icons)
{
    if (m_icons == icons)
        return;
    m_icons = icons;
    Q_EMIT contextChanged();
}

void NewAppsReviewModel::refresh()
{
    QList<NewAppSighting> pending;
    if (m_context) {
        const ApprovalContext::Parts &parts = m_context->parts();
        pending = parts.newApps.withoutRule(parts.store.preferences());
    }
    // A refusal is said for as long as its row stays.
    m_refusals.removeIf([&pending](const QHash<QString, QString>::iterator &refusal) {
        return std::none_of(pending.cbegin(), pending.cend(), [&refusal](const NewAppSighting &s) {
            return s.app == refusal.key();
        });
    });
    beginResetModel();
    m_pending = std::move(pending);
    endResetModel();
    Q_EMIT changed();
}

QString NewAppsReviewModel::title() const
{
    if (count() == 1)
        return tr("1 new app connected without a rule");
    return tr("%1 new apps connected without a rule").arg(count());
}

QString NewAppsReviewModel::names() const
{
    QStringList shown;
    for (const NewAppSighting &sighting : m_pending.mid(0, 3))
        shown.append(displayName(sighting.app));
    return QLocale().createSeparatedList(shown);
}

QString NewAppsReviewModel::displayName(const QString &app)
{
    return ProtectionMonitor::displayNameFor(app, std::nullopt);
}

bool NewAppsReviewModel::setRule(const QString &app, bool allowed)
{
    TrafficStore &store = m_context->parts().store;
    store.setRule(app, allowed);
    const SavedPreferences &preferences = store.preferences();
    const QMap<QString, bool> table = preferences.rules.value(preferences.profile.rawValue);
    return table.contains(app) && table.value(app) == allowed;
}

void NewAppsReviewModel::allow(const QString &app)
{
    if (!m_context)
        return;
    if (!setRule(app, true)) {
        m_refusals.insert(app, tr("Your organisation blocks this app, so it can’t be allowed."));
        const auto row = std::find_if(m_pending.cbegin(), m_pending.cend(),
                                      [&app](const NewAppSighting &s) { return s.app == app; });
        if (row != m_pending.cend()) {
            const QModelIndex changedRow = index(int(row - m_pending.cbegin()));
            Q_EMIT dataChanged(changedRow, changedRow, {RefusalRole});
        }
        return;
    }
    m_context->parts().newApps.dismiss(app, m_context->parts().clock.now());
}

void NewAppsReviewModel::block(const QString &app)
{
    if (!m_context)
        return;
    setRule(app, false);
    m_context->parts().newApps.dismiss(app, m_context->parts().clock.now());
    m_context->recordMeasurement(u"blocking"_s, u"completed"_s);
}

void NewAppsReviewModel::markReviewed(const QString &app)
{
    if (m_context)
        m_context->parts().newApps.dismiss(app, m_context->parts().clock.now());
}

void NewAppsReviewModel::clear()
{
    if (m_context)
        m_context->parts().newApps.clear();
}

int NewAppsReviewModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant NewAppsReviewModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_pending.size())
        return {};
    const NewAppSighting &sighting = m_pending.at(index.row());
    switch (role) {
    case AppRole:
        return sighting.app;
    case NameRole:
        return displayName(sighting.app);
    case PathRole:
        if (sighting.app.startsWith("process:"_L1) || !m_icons)
            return QString();
        return m_icons->bundlePath(sighting.app).value_or(QString());
    case SeenRole: {
        const Date now = m_context ? m_context->parts().clock.now() : sighting.first;
        //: New apps to review: when it first connected and how often
        return tr("First %1 · %2 connections")
            .arg(RelativeTime::named(sighting.first, now), QString::number(sighting.connections));
    }
    case DestinationsRole:
        return sighting.destinations.join(u", "_s);
    case RefusalRole:
        return m_refusals.value(sighting.app);
    default:
        return {};
    }
}

QHash<int, QByteArray> NewAppsReviewModel::roleNames() const
{
    return {{AppRole, "app"},         {NameRole, "name"},
            {PathRole, "path"},       {SeenRole, "seen"},
            {DestinationsRole, "destinations"}, {RefusalRole, "refusal"}};
}

} // namespace zoradur
