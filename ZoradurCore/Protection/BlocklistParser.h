#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

namespace zoradur {

// Reads the text of a downloaded block list into the hosts and addresses it blocks. Hosts
// files, plain lists of names and the domain rules of adblock-style lists are read alike, mixed
// freely in one file; anything else is counted as skipped. Pure: safe on any thread.
namespace BlocklistParser {

struct Parsed
{
    // Normalised host names, each once, sorted.
    QStringList domains;
    // Public addresses in their normalised text, each once, sorted.
    QStringList addresses;
    // Lines (and, in hosts lines, names) left aside.
    qint64 skipped = 0;

    // What validation and the status count as the list's size.
    [[nodiscard]] qint64 entries() const { return domains.size() + addresses.size(); }

    bool operator==(const Parsed &) const = default;
};

[[nodiscard]] Parsed parse(QStringView text);
// The same for the bytes of a download, read as UTF-8 with invalid sequences replaced,
// without ever holding the whole text decoded.
[[nodiscard]] Parsed parseUtf8(QByteArrayView bytes);

} // namespace BlocklistParser

} // namespace zoradur
