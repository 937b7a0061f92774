#pragma once

#include "ProtectionDetail.h"

#include "Models/RawValue.h"

#include <QtGlobal>

#include <array>
#include <initializer_list>
#include <optional>
#include <utility>

namespace zoradur {

// What kind of list a list of the Protection index is. The index file stores it as its text.
enum class ProtectionCategory : quint8 {
    malware,
    phishing,
    scam,
    threat,
    tracker,
    known, // well-known hosts, exempt from the agent upload cap
    blocklist, // a list the person subscribed to
};

template<>
struct RawValues<ProtectionCategory>
{
    using C = ProtectionCategory;
    static constexpr std::array table{
        std::pair{C::malware, u"malware"},     std::pair{C::phishing, u"phishing"},
        std::pair{C::scam, u"scam"},           std::pair{C::threat, u"threat"},
        std::pair{C::tracker, u"tracker"},     std::pair{C::known, u"known"},
        std::pair{C::blocklist, u"blocklist"},
    };
};

// The kind a block names for a list of this category; none for well-known and subscribed
// lists, which name no kind of their own.
[[nodiscard]] constexpr std::optional<ProtectionDetail::Kind>
protectionKind(ProtectionCategory category)
{
    switch (category) {
    case ProtectionCategory::malware:
        return ProtectionDetail::Kind::malware;
    case ProtectionCategory::phishing:
        return ProtectionDetail::Kind::phishing;
    case ProtectionCategory::scam:
        return ProtectionDetail::Kind::scam;
    case ProtectionCategory::threat:
        return ProtectionDetail::Kind::threat;
    case ProtectionCategory::tracker:
        return ProtectionDetail::Kind::tracker;
    case ProtectionCategory::known:
    case ProtectionCategory::blocklist:
        break;
    }
    return std::nullopt;
}

// A set of categories, one bit each, so that a lookup can carry it without allocating.
class ProtectionCategories
{
public:
    constexpr ProtectionCategories() = default;
    constexpr ProtectionCategories(std::initializer_list<ProtectionCategory> categories)
    {
        for (const ProtectionCategory category : categories)
            insert(category);
    }

    // The threat lists: malware, phishing, scam and threat.
    [[nodiscard]] static constexpr ProtectionCategories threats()
    {
        return {ProtectionCategory::malware, ProtectionCategory::phishing,
                ProtectionCategory::scam, ProtectionCategory::threat};
    }

    constexpr void insert(ProtectionCategory category) { m_bits |= bit(category); }
    constexpr ProtectionCategories &operator|=(ProtectionCategories other)
    {
        m_bits |= other.m_bits;
        return *this;
    }
    [[nodiscard]] constexpr bool contains(ProtectionCategory category) const
    {
        return (m_bits & bit(category)) != 0;
    }
    [[nodiscard]] constexpr bool isEmpty() const { return m_bits == 0; }
    [[nodiscard]] constexpr bool intersects(ProtectionCategories other) const
    {
        return (m_bits & other.m_bits) != 0;
    }

    constexpr bool operator==(const ProtectionCategories &) const = default;

private:
    static constexpr quint8 bit(ProtectionCategory category)
    {
        return static_cast<quint8>(1U << static_cast<unsigned>(category));
    }

    quint8 m_bits = 0;
};

} // namespace zoradur
