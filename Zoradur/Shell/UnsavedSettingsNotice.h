#pragma once

#include <QObject>
#include <QString>

namespace zoradur {

class Notifier;
class TrafficStore;

// Tells the person when settings changes stop being saved (preferences.json cannot be read
// or written): one notification when that starts, none for each further refused or failed
// save, and another only after saving has worked in between. The footer keeps the reason on
// screen meanwhile.
class UnsavedSettingsNotice : public QObject
{
    Q_OBJECT

public:
    // Every notice of this kind replaces the last one.
    static inline const QString identifier = QStringLiteral("zoradur.settings-unsaved");

    // Tells at once when settings are already not being saved.
    UnsavedSettingsNotice(TrafficStore &store, Notifier &notifier, QObject *parent = nullptr);

private:
    void check();

    TrafficStore &m_store;
    Notifier &m_notifier;
    // Told in the current run of unsaved settings.
    bool m_told = false;
};

} // namespace zoradur
