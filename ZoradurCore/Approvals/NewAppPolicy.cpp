#include "NewAppPolicy.h"

#include "Settings/SavedPreferences.h"
#include "Profiles/TextOrder.h"

#include <QCoreApplication>
#include <QSet>

namespace zoradur::NewAppPolicy {

QString title(Mode mode)
{
    switch (mode) {
    case Mode::allow:
        return QCoreApplication::translate("NewAppPolicy", "Allow new apps");
    case Mode::alert:
        return QCoreApplication::translate("NewAppPolicy", "Allow and list new apps");
    case Mode::ask:
        return QCoreApplication::translate("NewAppPolicy", "Ask about new apps");
    case Mode::block:
        return QCoreApplication::translate("NewAppPolicy", "Block new apps");
    }
    return {};
}

} // namespace zoradur::NewAppPolicy

namespace zoradur {

NewAppPolicy::Mode SavedPreferences::currentNewAppMode() const
{
    return newAppMode(profile.rawValue);
}

bool SavedPreferences::holdsForApproval() const
{
    if (profile == NetworkProfile::unrestricted)
        return false;
    if (currentNewAppMode() == NewAppPolicy::Mode::ask)
        return true;
    return askDestinations && !askDestinations->isEmpty();
}

namespace AskDestinations {

bool contains(const QString &appKey, const SavedPreferences &preferences)
{
    return preferences.askDestinations && preferences.askDestinations->contains(appKey);
}

void set(const QString &appKey, bool on, SavedPreferences &preferences)
{
    QSet<QString> apps;
    for (const QString &app : preferences.askDestinations.value_or(QList<QString>{}))
        apps.insert(app);
    if (on)
        apps.insert(appKey);
    else
        apps.remove(appKey);
    if (apps.isEmpty())
        preferences.askDestinations.reset();
    else
        preferences.askDestinations = TextOrder::sorted(apps.values());
}

} // namespace AskDestinations

} // namespace zoradur
