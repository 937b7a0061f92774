#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace zoradur {

// What the filter card and the set-up view read of the filter controller and its approvals,
// as one value so that the wording can be worked out without a running filter.
struct FilterSetupInputs
{
    // This install has the filter service (the installer found its executable and unit).
    bool available = false;
    bool missingEntitlement = false;
    // The administrator prompt that installs or enables the filter is open.
    bool awaitingApproval = false;
    bool active = false;
    bool busy = false;
    std::optional<QString> failure = std::nullopt;
    // The filter runs but does not answer the app.
    bool unreachable = false;

    bool operator==(const FilterSetupInputs &) const = default;
};

// The filter's set-up: one phase from the controller's state, its texts and its buttons, and
// the filter card's wording. There is no settings pane to open here: the administrator prompt
// appears by itself, so the waiting phase only waits.
namespace FilterSetup {

// The case the set-up shows when this install cannot run the filter is `unsignedCopy`:
// `unsigned` is a word of the language.
enum class Phase { failed, unsignedCopy, waiting, on, off };

enum class Action { done, close, notNow, turnOn, turnOff, tryAgain };

enum class Style { prominent, popoverAction, standard };

struct Item
{
    enum class Kind { button, space, spinner };
    Kind kind = Kind::button;
    Action action = Action::done;
    QString title;
    QString symbol;
    Style style = Style::standard;
    // Popover actions drawn filled.
    bool prominent = false;
    bool isDefault = false;
    bool isCancel = false;
    bool enabled = true;

    bool operator==(const Item &) const = default;
};

enum class Accent { positive, amber };

[[nodiscard]] bool unavailable(const FilterSetupInputs &filter);
[[nodiscard]] Phase phase(const FilterSetupInputs &filter,
                          const std::optional<Phase> &forced = std::nullopt);
[[nodiscard]] QString headline(Phase phase);
[[nodiscard]] QString detail(Phase phase, const std::optional<QString> &failure);
// The button row from leading to trailing; empty where the form shows none.
[[nodiscard]] QList<Item> buttons(Phase phase, bool compact, bool busy);

[[nodiscard]] Accent cardAccent(const FilterSetupInputs &filter);
[[nodiscard]] QString cardTitle(const FilterSetupInputs &filter);
[[nodiscard]] QString cardDetail(const FilterSetupInputs &filter);
// The sentence is a failure's own text, drawn in the warning colour.
[[nodiscard]] bool cardDetailIsFailure(const FilterSetupInputs &filter);
[[nodiscard]] bool cardSwitchOn(const FilterSetupInputs &filter);
[[nodiscard]] bool cardSwitchEnabled(const FilterSetupInputs &filter);

// The product's web site, as a person types it; set when the app is built.
[[nodiscard]] QString website();

} // namespace FilterSetup

} // namespace zoradur
