#include "ProtectionIndex.h"

#include "EntryHash.h"
#include "HostName.h"
#include "ProtectionIndexEntries.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

using EntryHash::fnv1a;
using EntryHash::slotMask;
constexpr char magic[4] = {'P', 'B', 'P', 'X'};

// The entries start at the first multiple of 8 after the header and the meta.
constexpr qint64 entriesOffsetFor(quint32 metaLength)
{
    return (static_cast<qint64>(metaLength) + ProtectionIndex::headerSize + 7) & ~qint64(7);
}

// Texts looked up together by one match: a host of up to seven parents and its address.
constexpr int lookupGroup = 8;

constexpr quint64 finish(quint64 hash)
{
    return EntryHash::entry(EntryHash::fmix64(hash));
}

quint64 textHash(QStringView text)
{
    return EntryHash::entry(EntryHash::full(text));
}

template<int Lanes>
void fnv1aLanes(std::array<quint64, 4> &hashes, const char16_t *text, qsizetype from,
                qsizetype to)
{
    std::array<quint64, 4> lanes = hashes;
    for (qsizetype i = from; i < to; ++i) {
        const auto byte = static_cast<uchar>(text[i]);
        for (int lane = 0; lane < Lanes; ++lane)
            lanes[lane] = fnv1a(lanes[lane], byte);
    }
    hashes = lanes;
}

// The entry hashes of suffixes of one ASCII text, each from its start (ascending) to the
// text's end. A hash waits on its previous multiplication at every byte, but the suffixes'
// hashes are independent of each other, so they run four side by side over the shared tail.
void asciiSuffixHashes(const char16_t *text, qsizetype size, const qsizetype *starts, int count,
                       quint64 *keys)
{
    for (int first = 0; first < count; first += 4) {
        const int lanes = std::min(count - first, 4);
        const qsizetype *from = starts + first;
        std::array<quint64, 4> hashes;
        hashes.fill(EntryHash::offsetBasis);
        // The next lane joins where its suffix starts.
        const auto end = [&](int running) { return running < lanes ? from[running] : size; };
        fnv1aLanes<1>(hashes, text, from[0], end(1));
        if (lanes > 1)
            fnv1aLanes<2>(hashes, text, from[1], end(2));
        if (lanes > 2)
            fnv1aLanes<3>(hashes, text, from[2], end(3));
        if (lanes > 3)
            fnv1aLanes<4>(hashes, text, from[3], size);
        for (int lane = 0; lane < lanes; ++lane)
            keys[first + lane] = finish(hashes[lane]);
    }
}

// The sorted entries of an index, searched by position. Kept here, apart from the class, so
// that the compiler folds these steps into the lookup.
struct EntryTable
{
    const uchar *entries;
    qint64 count;

    const uchar *address(qint64 position) const { return entries + 8 * position; }
    quint64 at(qint64 position) const { return qFromLittleEndian<quint64>(address(position)); }

    // How many entries a stretch of the hash range this long holds when they are spread
    // evenly; below the count.
    qint64 below(quint64 distance) const
    {
        __extension__ using Wide = unsigned __int128;
        return qint64((Wide(distance) * quint64(count)) >> 64);
    }

    // Near the key's place (the table must not be empty). Entries are hashes spread evenly
    // over the 64-bit range, so the key's share of that range times the count guesses its
    // place, and the entry found there, read against the same mean spacing, moves the guess
    // to within a few cache lines.
    qint64 near(quint64 key, qint64 guess) const
    {
        if (const quint64 value = at(guess); value < key)
            return std::min(guess + below(key - value), count - 1);
        else
            return std::max(guess - below(value - key), qint64(0));
    }

    // The first position whose entry is not below the key. Steps that double from a position
    // near it bracket the answer and halving finds it: a few near probes, where halving alone
    // makes twenty scattered over the table. Every probe stays inside the table whatever a
    // damaged file holds; such a file can only be answered wrongly.
    qint64 lowerBound(quint64 key, qint64 from) const
    {
        qint64 low; // at(low) < key, or -1
        qint64 high; // at(high) >= key, or count
        qint64 step = 4;
        if (at(from) < key) {
            low = from;
            while (low + step < count && at(low + step) < key) {
                low += step;
                step *= 2;
            }
            high = std::min(low + step, count);
        } else {
            high = from;
            while (high - step >= 0 && at(high - step) >= key) {
                high -= step;
                step *= 2;
            }
            low = std::max(high - step, qint64(-1));
        }
        while (high - low > 1) {
            const qint64 middle = low + (high - low) / 2;
            if (at(middle) < key)
                low = middle;
            else
                high = middle;
        }
        return high;
    }
};

} // namespace

quint64 ProtectionIndex::entryHash(QStringView text)
{
    return textHash(text);
}

ProtectionCategories ProtectionIndex::Match::categories() const
{
    ProtectionCategories categories;
    for (const Slot &list : lists)
        categories.insert(list.category);
    return categories;
}

QByteArray ProtectionIndex::build(const QList<List> &lists, Date built)
{
    const qsizetype taken = std::min(lists.size(), maximumLists);
    ProtectionIndexEntries entries;
    qsizetype total = 0;
    for (qsizetype i = 0; i < taken; ++i)
        total += lists.at(i).entries.size();
    entries.reserve(total);
    QList<Slot> slots;
    slots.reserve(taken);
    for (qsizetype i = 0; i < taken; ++i) {
        const List &list = lists.at(i);
        entries.add(list.entries);
        entries.endList(list.slot.slot);
        slots.append(list.slot);
    }
    QByteArray image = head(slots, built, static_cast<quint32>(entries.count()));
    image.reserve(image.size() + 8 * entries.count());
    entries.write([&image](QByteArrayView block) { image.append(block); });
    return image;
}

QByteArray ProtectionIndex::head(const QList<Slot> &slots, Date built, quint32 entryCount)
{
    const Result<QByteArray> encoded = json::encodeBytes(
        Meta{built, slots}, json::Context{DateCoding::secondsSince1970});
    const QByteArray metaBytes = encoded ? *encoded : "{}"_ba;
    const auto metaLength = static_cast<quint32>(metaBytes.size());
    QByteArray bytes(entriesOffsetFor(metaLength), '\0');
    auto *header = reinterpret_cast<uchar *>(bytes.data());
    std::memcpy(header, magic, sizeof magic);
    qToLittleEndian<quint32>(version, header + 4);
    qToLittleEndian<quint32>(metaLength, header + 8);
    qToLittleEndian<quint32>(entryCount, header + 12);
    std::memcpy(header + headerSize, metaBytes.constData(), metaBytes.size());
    return bytes;
}

std::shared_ptr<const ProtectionIndex> ProtectionIndex::fromData(QByteArrayView data)
{
    if (data.size() < headerSize || data.size() > maximumSize)
        return nullptr;
    auto *copy = static_cast<uchar *>(std::malloc(static_cast<size_t>(data.size())));
    if (!copy)
        return nullptr;
    std::memcpy(copy, data.data(), static_cast<size_t>(data.size()));
    return fromImage(copy, data.size(), Release::free);
}

std::shared_ptr<const ProtectionIndex> ProtectionIndex::open(const QString &path)
{
    // Not blocking, so that a named pipe put in the file's place cannot hold the filter up;
    // only a regular file is read.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return nullptr;
    struct stat status
    {
    };
    void *mapping = MAP_FAILED;
    qint64 length = 0;
    if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode) && status.st_size >= headerSize
        && status.st_size <= maximumSize) {
        length = status.st_size;
        mapping = ::mmap(nullptr, static_cast<size_t>(length), PROT_READ, MAP_PRIVATE, fd, 0);
    }
    ::close(fd);
    if (mapping == MAP_FAILED)
        return nullptr;
    return fromImage(static_cast<const uchar *>(mapping), length, Release::unmap);
}

std::shared_ptr<const ProtectionIndex>
ProtectionIndex::fromImage(const uchar *base, qint64 length, Release release)
{
    std::shared_ptr<ProtectionIndex> index(new ProtectionIndex);
    // From here the index owns the image and gives it back however it ends.
    index->m_base = base;
    index->m_length = length;
    index->m_release = release;

    if (std::memcmp(base, magic, sizeof magic) != 0)
        return nullptr;
    const quint32 fileVersion = qFromLittleEndian<quint32>(base + 4);
    const quint32 metaLength = qFromLittleEndian<quint32>(base + 8);
    const quint32 entryCount = qFromLittleEndian<quint32>(base + 12);
    if (length < static_cast<qint64>(metaLength) + headerSize || metaLength == 0
        || fileVersion != version)
        return nullptr;
    const qint64 offset = entriesOffsetFor(metaLength);
    if (offset + 8 * static_cast<qint64>(entryCount) != length)
        return nullptr;

    const QByteArray metaBytes = QByteArray::fromRawData(
        reinterpret_cast<const char *>(base + headerSize), static_cast<qsizetype>(metaLength));
    const Result<Meta> meta =
        json::decodeBytes<Meta>(metaBytes, json::Context{DateCoding::secondsSince1970});
    if (!meta)
        return nullptr;

    index->m_entriesOffset = offset;
    index->m_count = entryCount;
    index->m_built = meta->built;
    index->m_slots = meta->slots;
    index->m_bySlot.fill(-1);
    for (qsizetype i = 0; i < index->m_slots.size(); ++i) {
        qint16 &position = index->m_bySlot[index->m_slots.at(i).slot];
        if (position < 0)
            position = static_cast<qint16>(i);
        index->m_categories.insert(index->m_slots.at(i).category);
    }
    return index;
}

ProtectionIndex::~ProtectionIndex()
{
    giveBack();
}

void ProtectionIndex::giveBack() const
{
    if (!m_base)
        return;
    switch (m_release) {
    case Release::unmap:
        ::munmap(const_cast<uchar *>(m_base), static_cast<size_t>(m_length));
        break;
    case Release::free:
        std::free(const_cast<uchar *>(m_base));
        break;
    }
}

QString ProtectionIndex::digest() const
{
    std::call_once(m_digestOnce, [this] {
        m_digest = digestOf(QByteArrayView(m_base, m_length));
    });
    return m_digest;
}

QString ProtectionIndex::digestOf(QByteArrayView image)
{
    quint64 hash = EntryHash::offsetBasis;
    for (const char byte : image)
        hash = fnv1a(hash, static_cast<uchar>(byte));
    return QString::number(hash, 16);
}

QList<ProtectionIndex::Slot> ProtectionIndex::listsAt(quint64 key, qint64 position,
                                                      ProtectionCategories categories) const
{
    QList<Slot> lists;
    const EntryTable table{m_base + m_entriesOffset, m_count};
    for (; position < m_count; ++position) {
        const quint64 entry = table.at(position);
        if ((entry & ~slotMask) != key)
            break;
        const qint16 slot = m_bySlot[entry & slotMask];
        if (slot < 0)
            continue;
        const Slot &list = m_slots.at(slot);
        if (categories.contains(list.category) && !lists.contains(list))
            lists.append(list);
    }
    return lists;
}

int ProtectionIndex::firstListed(const quint64 *keys, int count, ProtectionCategories categories,
                                 QList<Slot> &lists) const
{
    // Each step reads what the step before fetched for every text, so the texts' misses of a
    // cold table overlap; the table only answers in order of the texts.
    const EntryTable table{m_base + m_entriesOffset, m_count};
    std::array<qint64, lookupGroup> near;
    for (int i = 0; i < count; ++i) {
        near[i] = table.below(keys[i]);
        __builtin_prefetch(table.address(near[i]));
    }
    for (int i = 0; i < count; ++i) {
        near[i] = table.near(keys[i], near[i]);
        __builtin_prefetch(table.address(near[i]));
    }
    for (int i = 0; i < count; ++i) {
        const qint64 position = table.lowerBound(keys[i], near[i]);
        if (position == m_count || (table.at(position) & ~slotMask) != keys[i])
            continue;
        lists = listsAt(keys[i], position, categories);
        if (!lists.isEmpty())
            return i;
    }
    return -1;
}

std::optional<ProtectionIndex::Match> ProtectionIndex::match(const std::optional<QString> &host,
                                                             const std::optional<QString> &address,
                                                             ProtectionCategories categories) const
{
    if (m_count == 0 || !categories.intersects(m_categories))
        return std::nullopt;
    const QStringView text = host ? QStringView(*host) : QStringView();
    const bool askAddress = address && !address->isEmpty() && (!host || *address != *host);

    // One pass over the host finds its dots, whether it is plain ASCII (as every normalized
    // name is), and whether it could be an address at all.
    qsizetype dots = 0;
    bool ascii = true;
    bool colon = false;
    bool other = false;
    for (const QChar c : text) {
        const char16_t unit = c.unicode();
        dots += unit == u'.';
        ascii = ascii && unit < 0x80;
        colon = colon || unit == u':';
        other = other || !((unit >= u'0' && unit <= u'9') || unit == u'.' || unit == u':');
    }

    // The texts to look up, in order and a group at a time: the host, or the host and each
    // parent domain while a dot remains (a top-level domain on its own would block every name
    // under it), then the address. A host's text is where it starts in the host, the
    // address's is -1 and always comes last.
    constexpr qsizetype addressText = -1;
    std::array<qsizetype, lookupGroup> starts;
    std::array<quint64, lookupGroup> keys;
    int count = 0;
    const auto lookUp = [&]() -> std::optional<Match> {
        const int hostTexts = count > 0 && starts[count - 1] == addressText ? count - 1 : count;
        if (ascii) {
            asciiSuffixHashes(text.utf16(), text.size(), starts.data(), hostTexts, keys.data());
        } else {
            for (int i = 0; i < hostTexts; ++i)
                keys[i] = textHash(text.sliced(starts[i]));
        }
        if (hostTexts < count)
            keys[hostTexts] = textHash(*address);
        QList<Slot> lists;
        const int found = firstListed(keys.data(), count, categories, lists);
        count = 0;
        if (found < 0)
            return std::nullopt;
        if (starts[found] == addressText)
            return Match{*address, std::move(lists)};
        return Match{starts[found] == 0 ? *host : text.sliced(starts[found]).toString(),
                     std::move(lists)};
    };

    if (!text.isEmpty()) {
        if ((!other || colon) && isAddressLiteral(text)) {
            starts[count++] = 0;
        } else if (dots > 0) {
            starts[count++] = 0;
            // A parent starts after each dot but the last.
            qsizetype parents = dots - 1;
            for (qsizetype i = 0; parents > 0; ++i) {
                if (text[i] != u'.')
                    continue;
                if (count == lookupGroup) {
                    if (std::optional<Match> found = lookUp())
                        return found;
                }
                starts[count++] = i + 1;
                --parents;
            }
        }
    }
    if (askAddress) {
        if (count == lookupGroup) {
            if (std::optional<Match> found = lookUp())
                return found;
        }
        starts[count++] = addressText;
    }
    if (count == 0)
        return std::nullopt;
    return lookUp();
}

qint64 ProtectionIndex::entries(ProtectionCategories categories) const
{
    qint64 sum = 0;
    for (const Slot &slot : m_slots) {
        if (categories.contains(slot.category))
            sum += slot.entries;
    }
    return sum;
}

namespace json {

QJsonValue Codec<ProtectionIndex::Slot>::encode(Encoder &encoder,
                                                const ProtectionIndex::Slot &slot)
{
    QJsonObject object;
    encoder.writeMember(object, u"slot", static_cast<qint32>(slot.slot));
    encoder.writeMember(object, u"id", slot.id);
    encoder.writeMember(object, u"name", slot.name);
    encoder.writeMember(object, u"category", slot.category);
    encoder.writeMember(object, u"entries", slot.entries);
    encoder.writeMember(object, u"updated", slot.updated);
    return object;
}

bool Codec<ProtectionIndex::Slot>::decode(Decoder &decoder, const QJsonValue &value,
                                          ProtectionIndex::Slot &out)
{
    if (!value.isObject())
        return decoder.fail(u"is not an object"_s);
    const QJsonObject object = value.toObject();
    ProtectionIndex::Slot slot;
    qint32 number = 0;
    if (!decoder.readMember(object, u"slot", number))
        return false;
    if (number < 0 || number > 255) {
        Decoder::PathGuard guard(decoder, u"slot");
        return decoder.fail(u"is not a list number from 0 to 255"_s);
    }
    slot.slot = static_cast<quint8>(number);
    if (!decoder.readMember(object, u"id", slot.id)
        || !decoder.readMember(object, u"name", slot.name)
        || !decoder.readMember(object, u"category", slot.category)
        || !decoder.readMember(object, u"entries", slot.entries)
        || !decoder.readMember(object, u"updated", slot.updated))
        return false;
    out = std::move(slot);
    return true;
}

} // namespace json

} // namespace zoradur
