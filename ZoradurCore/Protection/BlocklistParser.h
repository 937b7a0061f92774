#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <memory>

namespace zoradur {

class ProtectionIndexEntries;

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

// What checking a download needs of a list: its size and what was left aside, without the
// entries themselves.
struct Counts
{
    // Distinct entries, told apart by all 64 bits of the index's entry hash: the same as
    // Parsed::entries unless two different entries share those bits.
    qint64 entries = 0;
    qint64 skipped = 0;

    bool operator==(const Counts &) const = default;
};

// Where a reader puts each entry it takes, as it reads, in the canonical form (always ASCII).
// An entry listed again comes again.
class Sink
{
public:
    virtual void domain(QLatin1StringView name) = 0;
    virtual void address(QLatin1StringView address) = 0;

protected:
    ~Sink() = default;
};

// Hands every entry taken straight to the entry table of an index being built.
class TableSink final : public Sink
{
public:
    explicit TableSink(ProtectionIndexEntries &entries)
        : m_entries(entries)
    { }
    void domain(QLatin1StringView name) override;
    void address(QLatin1StringView address) override;

private:
    ProtectionIndexEntries &m_entries;
};

// Reads the bytes of a list (UTF-8, invalid sequences read as replacement characters) fed in
// pieces of any size, such as a file's blocks as they come, and hands each entry on to its
// sink. Lines of ASCII, nearly all of them, are read in place without being decoded; only the
// line being read is kept between pieces, so what a reader holds does not grow with the list.
class Reader
{
public:
    explicit Reader(Sink &sink);
    ~Reader();
    Reader(const Reader &) = delete;
    Reader &operator=(const Reader &) = delete;

    void feed(QByteArrayView bytes);
    // Reads the last line, which needs no line break, and answers the lines (and, in hosts
    // lines, names) left aside.
    [[nodiscard]] qint64 finish();

private:
    struct State;
    std::unique_ptr<State> m_state;
};

// Every entry takes at least this many bytes of a list: a name of three characters ("a.b")
// and the line break or blank after it. A list of n bytes names at most n / 4 + 1 entries.
inline constexpr qsizetype shortestEntryBytes = 4;

[[nodiscard]] Parsed parse(QStringView text);
// The same for the bytes of a download, read as UTF-8 with invalid sequences replaced.
[[nodiscard]] Parsed parseUtf8(QByteArrayView bytes);
// The entry count and skipped lines of parseUtf8, without keeping the entries: eight bytes per
// entry read instead of a string each.
[[nodiscard]] Counts countUtf8(QByteArrayView bytes);

} // namespace BlocklistParser

} // namespace zoradur
