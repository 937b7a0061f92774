#pragma once

#include "Budgets/UploadCondition.h"

#include <QMap>
#include <QSet>
#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// What the app knows about a connection that the firewall policy itself does not carry: who
// holds an app back, the apps' display names, the network's state and the hand-made
// blocklist entries. The rule inspector reads it to explain a decision in the person's terms.
struct RuleContext
{
    // Send later holds the app's upload until its condition is met on the named network.
    struct SendLater
    {
        UploadCondition condition;
        QString network;
        bool operator==(const SendLater &) const = default;
    };
    struct CallMode
    {
        bool operator==(const CallMode &) const = default;
    };
    struct Stream
    {
        bool operator==(const Stream &) const = default;
    };
    using Holder = std::variant<SendLater, CallMode, Stream>;

    QMap<QString, Holder> holders; // by app id
    QMap<QString, QString> names; // display names by app id
    bool metered = false;
    // Essentials is in force because it was switched to for this metered network.
    bool autoTravel = false;
    bool focusPausesUpdaters = false;
    QSet<QString> handBlocked; // blocklist entries the person added by hand
    std::optional<bool> filterActive;

    // The known name, else the id without "process:", else the id.
    QString displayName(const QString &app) const;

    bool operator==(const RuleContext &) const = default;
};

} // namespace zoradur
