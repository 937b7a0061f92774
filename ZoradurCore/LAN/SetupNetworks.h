#pragma once

#include "SetupNetworkMatch.h"

#include <QHash>
#include <QList>
#include <QString>

#include <optional>
#include <utility>

namespace zoradur {

// Recognises a device's own Wi-Fi by its name: a fixed table of the naming schemes makers
// document, and the networks the person saved in device notes.
namespace SetupNetworks {

struct Rule
{
    QString id;
    // A regular expression searched anywhere in the name; its own anchors pin it.
    QString pattern;
    SetupDeviceKind kind;
    std::optional<QString> maker;
    // Where the naming scheme is documented; reference only.
    QString source;
    bool caseInsensitive = false;
};

// Network name to the kind and name of the device note that names it.
using SavedNetworks = QHash<QString, std::pair<SetupDeviceKind, QString>>;

// The table, in the order the rules are tried: the maker-specific Wi-Fi Direct rules stand
// before the one that catches every other Wi-Fi Direct group.
[[nodiscard]] const QList<Rule> &rules();

// By the table alone: the name trimmed of spaces and tabs, at most 32 characters.
[[nodiscard]] std::optional<SetupNetworkMatch> match(const std::optional<QString> &name);
// Nothing on a network that reaches the internet; a saved note for exactly this name wins
// over every rule.
[[nodiscard]] std::optional<SetupNetworkMatch>
match(const std::optional<QString> &name, bool online, const SavedNetworks &saved);

} // namespace SetupNetworks

} // namespace zoradur
