#include "DestinationHistorySettingsModel.h"

#include "Kit/SourceBinding.h"

#include <QCoreApplication>
#include <QLocale>
#include <QSet>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

QString translated(const char *text)
{
    return QCoreApplication::translate("DestinationHistorySettings", text);
}

} // namespace

DestinationHistorySettingsModel::DestinationHistorySettingsModel(QObject *parent)
    : QObject(parent)
{ }

void DestinationHistorySettingsModel::setStore(TrafficStore *store)
{
    if (!rebindSource(this, m_store, store, &TrafficStore::preferencesChanged,
                      &DestinationHistorySettingsModel::changed))
        return;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

void DestinationHistorySettingsModel::setHistory(DestinationHistoryStore *history)
{
    if (!rebindSource(this, m_history, history, &DestinationHistoryStore::recordsChanged,
                      &DestinationHistorySettingsModel::changed))
        return;
    Q_EMIT inputsChanged();
    Q_EMIT changed();
}

std::optional<DestinationHistorySettings> DestinationHistorySettingsModel::stored() const
{
    return m_store ? m_store->preferences().destinationHistory : std::nullopt;
}

void DestinationHistorySettingsModel::setMode(Mode mode)
{
    if (!m_store)
        return;
    m_store->modifyPreferences([mode](SavedPreferences &preferences) {
        preferences.destinationHistory = withMode(preferences.destinationHistory, mode);
    });
}

DestinationHistorySettingsModel::Mode
DestinationHistorySettingsModel::modeOf(const std::optional<DestinationHistorySettings> &settings)
{
    if (!settings)
        return Mode::Off;
    return settings->allApps ? Mode::All : Mode::Chosen;
}

std::optional<DestinationHistorySettings>
DestinationHistorySettingsModel::withMode(std::optional<DestinationHistorySettings> settings,
                                          Mode mode)
{
    switch (mode) {
    case Mode::Off:
        return std::nullopt;
    case Mode::Chosen: {
        DestinationHistorySettings chosen = settings.value_or(DestinationHistorySettings{});
        chosen.allApps = false;
        chosen.excluded.clear();
        return chosen;
    }
    case Mode::All: {
        DestinationHistorySettings all = settings.value_or(DestinationHistorySettings{});
        all.allApps = true;
        return all;
    }
    }
    return settings;
}

QString DestinationHistorySettingsModel::keepDetail(
    const std::optional<DestinationHistorySettings> &settings)
{
    if (!settings)
        return translated(QT_TRANSLATE_NOOP("DestinationHistorySettings",
                                            "No new destinations are recorded."));
    const QString apps = QLocale().createSeparatedList(settings->apps);
    if (settings->allApps && !settings->apps.isEmpty())
        return translated(QT_TRANSLATE_NOOP("DestinationHistorySettings",
                                            "Every app except browsers and system components, plus "))
               + apps + u'.';
    if (settings->allApps)
        return translated(QT_TRANSLATE_NOOP(
            "DestinationHistorySettings",
            "Every app except browsers and system components. Add a browser from its panel in the app list."));
    if (!settings->apps.isEmpty())
        return apps;
    return translated(QT_TRANSLATE_NOOP("DestinationHistorySettings",
                                        "Turn it on for an app from its panel in the app list."));
}

QString DestinationHistorySettingsModel::sizeLine() const
{
    if (!m_history || m_history->records().isEmpty())
        return translated(QT_TRANSLATE_NOOP("DestinationHistorySettings", "Nothing kept"));
    QSet<QString> apps;
    QSet<QString> days;
    for (const DestinationRecord &record : m_history->records()) {
        apps.insert(record.app);
        days.insert(record.day);
    }
    return QString::number(apps.size())
           + translated(QT_TRANSLATE_NOOP("DestinationHistorySettings", " apps, "))
           + QString::number(days.size())
           + translated(QT_TRANSLATE_NOOP("DestinationHistorySettings", " days"));
}

} // namespace zoradur
