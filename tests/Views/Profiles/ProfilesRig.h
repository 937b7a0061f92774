#pragma once

#include "Approvals/ApprovalRig.h"

#include "Traffic/TrafficStore.h"

namespace zoradur {

// Sets what the traffic store knows of the current network, as its network watch would.
class TrafficStoreTestAccess
{
public:
    static void setNetwork(TrafficStore &store, const QString &key, const QString &name,
                           bool identified, QMap<QString, NetworkSession> sessions = {})
    {
        store.setNetworkSessions(std::move(sessions));
        store.setNetworkKey(key);
        store.setNetworkName(name);
        store.setNetworkIdentified(identified);
    }
};

namespace test {

// The approvals' rig with the profile views' helpers: the current network and settings
// changes in one line.
class ProfilesRig : public ApprovalRig
{
protected:
    void onNetwork(const QString &key, const QString &name = QStringLiteral("Home Wi-Fi"),
                   bool identified = true, QMap<QString, NetworkSession> sessions = {})
    {
        TrafficStoreTestAccess::setNetwork(*store, key, name, identified, std::move(sessions));
    }

    void change(const std::function<void(SavedPreferences &)> &edit)
    {
        store->modifyPreferences(edit);
    }

    const SavedPreferences &preferences() const { return store->preferences(); }
};

} // namespace test

} // namespace zoradur
