#pragma once

#include "Models/RawValue.h"
#include "Models/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <variant>

namespace zoradur {

struct SavedPreferences;

// The command line's `protect` verb: look at Protection, switch its parts, choose the tracker
// list, download now, check a host, or allow a site. Parsing and applying are pure; the
// command-line program answers status, update and check from the protection store.
struct ProtectCommand
{
    enum class Part { threats, trackers, agents };

    struct Status
    {
        bool json = false;
        bool operator==(const Status &) const = default;
    };
    struct Set
    {
        bool on = true;
        QList<Part> parts; // threats, trackers, agents order, each once
        std::optional<QString> trackerList;
        bool operator==(const Set &) const = default;
    };
    struct Update
    {
        bool json = false;
        bool operator==(const Update &) const = default;
    };
    struct Check
    {
        QString host; // as typed
        bool json = false;
        bool operator==(const Check &) const = default;
    };
    struct Allow
    {
        QString host; // as typed
        bool operator==(const Allow &) const = default;
    };
    struct Unallow
    {
        QString host; // as typed
        bool operator==(const Unallow &) const = default;
    };

    std::variant<Status, Set, Update, Check, Allow, Unallow> command;

    bool operator==(const ProtectCommand &) const = default;

    [[nodiscard]] static QString usage();
    // The words after the tool's name; a leading "protect" is dropped. Fails with a sentence
    // that ends in the usage.
    [[nodiscard]] static Result<ProtectCommand> parse(const QStringList &arguments);
    // Whether the command changed, or may have changed, the settings.
    bool apply(SavedPreferences &preferences) const;
};

template<>
struct RawValues<ProtectCommand::Part>
{
    using Part = ProtectCommand::Part;
    static constexpr std::array table{
        std::pair{Part::threats, u"threats"},
        std::pair{Part::trackers, u"trackers"},
        std::pair{Part::agents, u"agents"},
    };
};

// Lets a site past Protection: the normalised site, kept sorted in the settings' allowed
// sites; none, and nothing changed, for a text that is no host. A leading "*." is dropped.
std::optional<QString> allowSite(const QString &host, SavedPreferences &preferences);
// Whether the site was allowed before.
bool unallowSite(const QString &host, SavedPreferences &preferences);

} // namespace zoradur
