#pragma once

#include <QString>
#include <QStringView>

#include <optional>

namespace zoradur {

// The stored texts of an enumeration. Specialise with a constexpr table:
//   template<> struct RawValues<Mode> {
//       static constexpr std::array table{std::pair{Mode::allow, u"allow"}, ...};
//   };
// Declaration order of the table is the order of the enumeration's cases.
template<typename E>
struct RawValues;

template<typename E>
concept HasRawValues = requires { RawValues<E>::table; };

template<HasRawValues E>
QString rawValue(E value)
{
    for (const auto &[candidate, text] : RawValues<E>::table) {
        if (candidate == value)
            return QString::fromUtf16(text);
    }
    return {};
}

// Exact, case-sensitive match of a stored text.
template<HasRawValues E>
std::optional<E> fromRawValue(QStringView text)
{
    for (const auto &[candidate, raw] : RawValues<E>::table) {
        if (text == QStringView(raw))
            return candidate;
    }
    return std::nullopt;
}

template<HasRawValues E>
constexpr auto allCases()
{
    std::array<E, RawValues<E>::table.size()> cases{};
    for (std::size_t i = 0; i < cases.size(); ++i)
        cases[i] = RawValues<E>::table[i].first;
    return cases;
}

} // namespace zoradur
