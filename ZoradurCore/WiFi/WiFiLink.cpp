#include "WiFiLink.h"

#include <QCoreApplication>

#include <array>

using namespace Qt::Literals::StringLiterals;

namespace zoradur::WiFiLink {

namespace {

enum class Note { none, open, wep, wpa, enhancedOpen };

struct Row
{
    const char16_t *name;
    SecurityLevel level;
    Note note;
};

constexpr std::array<Row, 16> securityTable{{
    {u"Open", SecurityLevel::open, Note::open},
    {u"WEP", SecurityLevel::weak, Note::wep},
    {u"WPA Personal", SecurityLevel::weak, Note::wpa},
    {u"WPA/WPA2 Personal", SecurityLevel::weak, Note::wpa},
    {u"WPA2 Personal", SecurityLevel::good, Note::none},
    {u"Personal", SecurityLevel::good, Note::none},
    {u"Dynamic WEP", SecurityLevel::weak, Note::wep},
    {u"WPA Enterprise", SecurityLevel::weak, Note::wpa},
    {u"WPA/WPA2 Enterprise", SecurityLevel::weak, Note::wpa},
    {u"WPA2 Enterprise", SecurityLevel::good, Note::none},
    {u"Enterprise", SecurityLevel::good, Note::none},
    {u"WPA3 Personal", SecurityLevel::strong, Note::none},
    {u"WPA3 Enterprise", SecurityLevel::strong, Note::none},
    {u"WPA2/WPA3 Personal", SecurityLevel::good, Note::none},
    {u"Enhanced Open", SecurityLevel::strong, Note::enhancedOpen},
    {u"Enhanced Open (transition)", SecurityLevel::strong, Note::enhancedOpen},
}};

constexpr std::array<int, 16> preference{12, 11, 13, 9, 4, 8, 3, 10, 5, 7, 2, 14, 15, 6, 1, 0};

std::optional<QString> noteText(Note note)
{
    switch (note) {
    case Note::none:
        return std::nullopt;
    case Note::open:
        return QCoreApplication::translate(
            "WiFiLink",
            "This Wi-Fi has no password and no encryption: anyone nearby can see traffic that "
            "isn\u2019t encrypted by the site or app itself, such as plain HTTP. Most sites and "
            "apps use HTTPS.");
    case Note::wep:
        return QCoreApplication::translate(
            "WiFiLink",
            "WEP can be broken in minutes. If this is your router, switch it to WPA2 or WPA3 in "
            "its settings.");
    case Note::wpa:
        return QCoreApplication::translate(
            "WiFiLink",
            "The first WPA is outdated and slows Wi-Fi down. If this is your router, switch it "
            "to WPA2 or WPA3 in its settings.");
    case Note::enhancedOpen:
        return QCoreApplication::translate(
            "WiFiLink",
            "Encrypted without a password: others nearby can\u2019t read your traffic, but "
            "anyone can join.");
    }
    return std::nullopt;
}

} // namespace

std::optional<Security> security(std::optional<int> mode)
{
    if (!mode || *mode < 0 || *mode >= int(securityTable.size()))
        return std::nullopt;
    const Row &row = securityTable[std::size_t(*mode)];
    return Security{QString::fromUtf16(row.name), row.level, noteText(row.note)};
}

std::optional<Security> securityNamed(const QString &name)
{
    for (int mode = 0; mode < int(securityTable.size()); ++mode) {
        if (name == QStringView(securityTable[std::size_t(mode)].name))
            return security(mode);
    }
    return std::nullopt;
}

std::optional<int> preferredSecurityMode(const QSet<int> &modes)
{
    if (modes.contains(11) && modes.contains(4))
        return 13;
    for (const int mode : preference) {
        if (modes.contains(mode))
            return mode;
    }
    return std::nullopt;
}

PhyNames phyNames(std::optional<int> mode, const std::optional<QString> &band)
{
    switch (mode.value_or(0)) {
    case 1:
        return {u"802.11a"_s, u"802.11a"_s};
    case 2:
        return {u"802.11b"_s, u"802.11b"_s};
    case 3:
        return {u"802.11g"_s, u"802.11g"_s};
    case 4:
        return {u"Wi-Fi 4"_s, u"802.11n"_s};
    case 5:
        return {u"Wi-Fi 5"_s, u"802.11ac"_s};
    case 6:
        return {band == u"6 GHz"_s ? u"Wi-Fi 6E"_s : u"Wi-Fi 6"_s, u"802.11ax"_s};
    case 7:
        return {u"Wi-Fi 7"_s, u"802.11be"_s};
    default:
        return {};
    }
}

} // namespace zoradur::WiFiLink
