#include "UnsavedSettingsNotice.h"

#include "Platform/Notifier.h"
#include "Traffic/TrafficStore.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

UnsavedSettingsNotice::UnsavedSettingsNotice(TrafficStore &store, Notifier &notifier,
                                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_notifier(notifier)
{
    connect(&store, &TrafficStore::unsavedPreferencesReasonChanged, this,
            &UnsavedSettingsNotice::check);
    check();
}

void UnsavedSettingsNotice::check()
{
    const std::optional<QString> reason = m_store.unsavedPreferencesReason();
    if (!reason) {
        m_told = false;
        return;
    }
    if (m_told)
        return;
    m_told = true;
    NotificationRequest request;
    request.identifier = identifier;
    request.title = QCoreApplication::translate("UnsavedSettingsNotice",
                                                "Settings changes aren’t being saved");
    request.body = *reason;
    // A click shows the settings, where the footer says why.
    request.userInfo = {{u"open"_s, u"Settings"_s}};
    m_notifier.post(request);
}

} // namespace zoradur
