#pragma once

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QLocale>
#include <QString>

#include <optional>
#include <variant>

namespace zoradur {

// How a keep-awake hold ends: at a time, when an app's traffic (or all of it) goes quiet, or
// when the person turns it off.
struct AwakeMode
{
    struct Timer
    {
        Date until;
        bool operator==(const Timer &) const = default;
    };
    struct UntilQuiet
    {
        // The watched app: a desktop id, or "process:" and a process name; none for all
        // traffic.
        std::optional<QString> app;
        QString name;
        bool operator==(const UntilQuiet &) const = default;
    };
    struct Indefinite
    {
        bool operator==(const Indefinite &) const = default;
    };

    std::variant<Timer, UntilQuiet, Indefinite> form;

    bool operator==(const AwakeMode &) const = default;

    [[nodiscard]] static AwakeMode timer(Date until) { return {Timer{until}}; }
    [[nodiscard]] static AwakeMode untilQuiet(std::optional<QString> app, QString name)
    {
        return {UntilQuiet{std::move(app), std::move(name)}};
    }
    [[nodiscard]] static AwakeMode indefinite() { return {Indefinite{}}; }

    const Timer *asTimer() const { return std::get_if<Timer>(&form); }
    const UntilQuiet *asUntilQuiet() const { return std::get_if<UntilQuiet>(&form); }
    bool isIndefinite() const { return std::holds_alternative<Indefinite>(form); }

    // "Until 18:30", "Until Safari finishes", "Until downloads finish", "Until you turn it
    // off".
    [[nodiscard]] QString untilText(const QLocale &locale = QLocale()) const;
};

namespace json {

// One member named after the case, holding the case's fields: {"timer": {"until": …}},
// {"untilQuiet": {"app": …, "name": …}}, {"indefinite": {}}.
template<>
struct Codec<AwakeMode>
{
    static QJsonValue encode(Encoder &encoder, const AwakeMode &mode);
    static bool decode(Decoder &decoder, const QJsonValue &value, AwakeMode &out);
};

} // namespace json

} // namespace zoradur
