#pragma once

#include "Models/JsonCoding.h"

#include <QString>

namespace zoradur {

// What the filter does with a flow. Known as FilterPolicy::Verdict.
enum class FilterVerdict : quint8 {
    allow,
    block,
    ask,
};

// "allow", "block" or "ask": the word traces and events carry.
[[nodiscard]] QString name(FilterVerdict verdict);
[[nodiscard]] std::optional<FilterVerdict> verdictNamed(QStringView word);

namespace json {

// A bare string; any other word is refused as "Unknown verdict " and the word.
template<>
struct Codec<FilterVerdict>
{
    static QJsonValue encode(Encoder &, FilterVerdict verdict) { return name(verdict); }
    static bool decode(Decoder &decoder, const QJsonValue &value, FilterVerdict &out);
};

} // namespace json

} // namespace zoradur
