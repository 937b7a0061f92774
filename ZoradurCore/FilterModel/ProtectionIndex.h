#pragma once

#include "ProtectionCategory.h"

#include "Models/Date.h"
#include "Models/JsonCoding.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

// The Protection lists compiled into one file that the filter maps into memory and asks, for
// every flow, whether its host, a parent domain of it, or its address is listed, and by which
// lists. The app builds the file from the lists it downloaded and hands it to the filter.
//
// The file ("PBPX"): a 16-byte header (magic, version 1, meta length, entry count, all
// little-endian), the meta JSON (build date and lists), zero padding to a multiple of 8, then
// the entries, sorted 64-bit numbers. An entry is the hash of a listed text with its low byte
// replaced by the number of the list that holds the text, so a lookup is one hash, a binary
// search and a short scan of neighbours, and the entries are never parsed.
//
// An index is immutable once opened: threads share it as a std::shared_ptr<const
// ProtectionIndex> and read it without a lock. Its image is given back when the last
// reference goes.
class ProtectionIndex
{
public:
    // The largest image any reader accepts (64 MiB).
    static constexpr qint64 maximumSize = 67'108'864;
    static constexpr qint64 headerSize = 16;
    static constexpr quint32 version = 1;
    // Lists past this many are left out of a build: the list number is one byte, and the
    // lists take 0 to 254 when numbered from 0.
    static constexpr qsizetype maximumLists = 255;

    // One list inside the index.
    struct Slot
    {
        quint8 slot = 0; // the list's number, in the low byte of each of its entries
        QString id; // the list's identifier in the app's catalogue
        QString name; // shown as the list that blocked a connection
        ProtectionCategory category = ProtectionCategory::threat;
        qint64 entries = 0; // as the app counted them
        std::optional<Date> updated; // when the list's content last changed

        bool operator==(const Slot &) const = default;
    };

    // What the file's meta JSON holds.
    struct Meta
    {
        Date built;
        QList<Slot> slots;

        bool operator==(const Meta &) const = default;

        template<typename Self, typename Visit>
        static void jsonFields(Self &self, Visit &visit)
        {
            visit(u"built", self.built);
            visit(u"slots", self.slots);
        }
    };

    // A list to build into the index with its texts, already in HostName::normalize form.
    struct List
    {
        Slot slot;
        QStringList entries;
    };

    // The answer of a lookup.
    struct Match
    {
        // The text that was found: the whole host, the parent domain that matched, or the
        // address.
        QString entry;
        // Every list of an asked-for category that holds the entry, each once, in ascending
        // order of list number. Never empty.
        QList<Slot> lists;

        [[nodiscard]] ProtectionCategories categories() const;

        bool operator==(const Match &) const = default;
    };

    // The image of a complete file from the lists, of which the first 255 are taken. Each list
    // must carry its own number; texts in any other form than HostName::normalize gives are
    // stored but can never be found. Never fails; an image over maximumSize comes out as it is
    // and every reader refuses it.
    [[nodiscard]] static QByteArray build(const QList<List> &lists, Date built);
    // The start of an image, up to where its entry table begins: header, meta and padding.
    // With the entries of a ProtectionIndexEntries appended it is the image build gives; the
    // update cycle writes the two to the file without joining them.
    [[nodiscard]] static QByteArray head(const QList<Slot> &slots, Date built,
                                         quint32 entryCount);

    // An index over a private copy of the image; none when the image is refused.
    [[nodiscard]] static std::shared_ptr<const ProtectionIndex> fromData(QByteArrayView data);
    // An index over the file mapped read-only; none when the file cannot be opened or mapped
    // or is refused.
    [[nodiscard]] static std::shared_ptr<const ProtectionIndex> open(const QString &path);

    ~ProtectionIndex();
    ProtectionIndex(const ProtectionIndex &) = delete;
    ProtectionIndex &operator=(const ProtectionIndex &) = delete;

    const QList<Slot> &slots() const { return m_slots; }
    Date built() const { return m_built; }
    qint64 count() const { return m_count; }
    // The 64-bit FNV-1a hash of the whole image as lower-case hexadecimal without leading
    // zeros. Never stored: every reader computes it from the bytes, so the app and the filter
    // agree. Worked out on first request, once, so that opening a large index stays cheap.
    [[nodiscard]] QString digest() const;
    // The same digest of any bytes, so that a copy read from a file can be held against an
    // index in memory.
    [[nodiscard]] static QString digestOf(QByteArrayView image);
    qint64 length() const { return m_length; }
    qint64 entriesOffset() const { return m_entriesOffset; }

    // Looks a flow's host, then its parent domains (never the top-level domain alone, and not
    // at all for a name without a dot), then its address, up in the lists of the given
    // categories; the first text found wins. Both texts must already be normalized: nothing
    // is lower-cased or trimmed here. Allocates only for a match.
    [[nodiscard]] std::optional<Match> match(const std::optional<QString> &host,
                                             const std::optional<QString> &address,
                                             ProtectionCategories categories) const;
    // The entries the lists of these categories contributed, as the app counted them.
    [[nodiscard]] qint64 entries(ProtectionCategories categories) const;

    // The entry hash of a text: FNV-1a over its UTF-8 bytes, mixed by MurmurHash3's fmix64,
    // low byte cleared.
    [[nodiscard]] static quint64 entryHash(QStringView text);

private:
    enum class Release { unmap, free };

    ProtectionIndex() = default;
    // Takes over the image; gives it back with `release` when refused.
    [[nodiscard]] static std::shared_ptr<const ProtectionIndex>
    fromImage(const uchar *base, qint64 length, Release release);
    void giveBack() const;

    // The lists of the asked-for categories that hold the text of this entry hash, scanned from
    // the first entry not below it; empty, and unallocated, when none does.
    [[nodiscard]] QList<Slot> listsAt(quint64 key, qint64 position,
                                      ProtectionCategories categories) const;
    // Looks the entry hashes up in turn and stops at the first that some asked-for list holds:
    // its place in `keys`, with those lists in `lists`, or -1. All their entries are fetched
    // from memory together before the first is read, so that a cold table costs about one
    // wait instead of one for each text.
    [[nodiscard]] int firstListed(const quint64 *keys, int count, ProtectionCategories categories,
                                  QList<Slot> &lists) const;

    const uchar *m_base = nullptr;
    qint64 m_length = 0;
    qint64 m_entriesOffset = 0;
    qint64 m_count = 0;
    Release m_release = Release::free;
    QList<Slot> m_slots;
    // Every category some list has: a lookup in none of them needs no look at the table.
    ProtectionCategories m_categories;
    Date m_built;
    // Position in m_slots by list number, -1 for none; the first list of a number wins.
    std::array<qint16, 256> m_bySlot{};
    mutable std::once_flag m_digestOnce;
    mutable QString m_digest;
};

namespace json {

// A list's number must lie in 0 to 255; "updated" is left out without a date.
template<>
struct Codec<ProtectionIndex::Slot>
{
    static QJsonValue encode(Encoder &encoder, const ProtectionIndex::Slot &slot);
    static bool decode(Decoder &decoder, const QJsonValue &value, ProtectionIndex::Slot &out);
};

} // namespace json

} // namespace zoradur
