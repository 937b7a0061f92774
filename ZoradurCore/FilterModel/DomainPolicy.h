#pragma once

#include "CompiledDomainPolicy.h"

#include "Models/Result.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace zoradur {

// The user's block list of domains, addresses and ranges, with per-app exceptions: reading
// a list file, checking one entry, and testing a flow against a list. The filter keeps the
// compiled form (DomainPolicy::Compiled) and asks it for every flow; the plain `blocked`
// gives the same answer without preparation.
namespace DomainPolicy {

using Compiled = CompiledDomainPolicy;
// Exception entries by app key; keys are compared verbatim.
using Exceptions = QMap<QString, QStringList>;

// Decimal megabytes, as the message says.
inline constexpr qsizetype maxListBytes = 5'000'000;
inline constexpr qsizetype maxEntries = 10'000;
inline constexpr qsizetype maxNameLength = 253;
inline constexpr qsizetype maxLabelLength = 63;

// Names every hosts file maps to the machine itself; blocking them would block nothing real.
inline constexpr std::array<QStringView, 5> reservedHostNames{
    u"localhost", u"localhost.localdomain", u"broadcasthost", u"ip6-localhost", u"ip6-loopback"};

// A plain domains list or a hosts file: its distinct acceptable entries, sorted, or the
// reason the file cannot be used.
[[nodiscard]] Result<QStringList> parseList(const QByteArray &data);

// The normalised form of one entry (a host name, an address or a range), or none when it
// is not something a list should hold.
[[nodiscard]] std::optional<QString> entry(QStringView text);

// Lower-cased, one leading "*." removed, dots trimmed from both ends.
QString normalizedName(const QString &text);

// Whether the host is the domain or lies below it.
bool matches(QStringView host, QStringView domain);

// The flow's address bytes: its address when that parses, else its host when the host is
// itself an address.
std::optional<QByteArray> flowAddressBytes(const std::optional<QString> &host,
                                           const std::optional<QString> &address);

// The first listed entry that blocks the flow, unless the app's exceptions cover it.
std::optional<QString> blocked(const std::optional<QString> &host,
                               const std::optional<QString> &address, const QString &app,
                               const QStringList &domains, const Exceptions &exceptions);

} // namespace DomainPolicy

} // namespace zoradur
