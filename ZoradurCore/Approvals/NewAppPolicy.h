#pragma once

#include "Models/RawValue.h"

#include <QString>

#include <array>

namespace zoradur {

struct SavedPreferences;

// What the filter does with an app that connects while the active profile has no rule for it.
namespace NewAppPolicy {

enum class Mode {
    allow, // lets it connect
    alert, // lets it connect and lists it for review
    ask, // holds the connection until the person answers
    block,
};

// "Allow new apps", "Allow and list new apps", "Ask about new apps", "Block new apps",
// translated.
QString title(Mode mode);

} // namespace NewAppPolicy

// The apps whose every new destination is asked about. The list is kept sorted, without
// repeats, and absent rather than empty.
namespace AskDestinations {

[[nodiscard]] bool contains(const QString &appKey, const SavedPreferences &preferences);
void set(const QString &appKey, bool on, SavedPreferences &preferences);

} // namespace AskDestinations

template<>
struct RawValues<NewAppPolicy::Mode>
{
    static constexpr std::array table{std::pair{NewAppPolicy::Mode::allow, u"allow"},
                                      std::pair{NewAppPolicy::Mode::alert, u"alert"},
                                      std::pair{NewAppPolicy::Mode::ask, u"ask"},
                                      std::pair{NewAppPolicy::Mode::block, u"block"}};
};

} // namespace zoradur
