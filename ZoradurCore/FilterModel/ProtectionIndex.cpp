#include "ProtectionIndex.h"

#include "HostName.h"

#include <QFile>
#include <QtEndian>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr quint64 fnvOffsetBasis = 0xcbf29ce484222325ULL;
constexpr quint64 fnvPrime = 0x100000001b3ULL;
constexpr quint64 slotMask = 0xffULL;
constexpr char magic[4] = {'P', 'B', 'P', 'X'};

constexpr quint64 fnv1a(quint64 hash, uchar byte)
{
    return (hash ^ byte) * fnvPrime;
}

constexpr quint64 fmix64(quint64 k)
{
    k ^= k >> 33;
    k *= 0xff51afd7ed558ccdULL;
    k ^= k >> 33;
    k *= 0xc4ceb9fe1a85ec53ULL;
    k ^= k >> 33;
    return k;
}

// The entries start at the first multiple of 8 after the header and the meta.
constexpr qint64 entriesOffsetFor(quint32 metaLength)
{
    return (static_cast<qint64>(metaLength) + ProtectionIndex::headerSize + 7) & ~qint64(7);
}

} // namespace

quint64 ProtectionIndex::entryHash(QStringView text)
{
    // The UTF-8 bytes are produced on the fly, so that a parent domain hashes straight from
    // the host's characters. An unpaired surrogate becomes '?', as QString::toUtf8 writes it.
    quint64 hash = fnvOffsetBasis;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t unit = text[i].unicode();
        if (unit < 0x80) {
            hash = fnv1a(hash, static_cast<uchar>(unit));
        } else if (unit < 0x800) {
            hash = fnv1a(hash, static_cast<uchar>(0xc0 | (unit >> 6)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | (unit & 0x3f)));
        } else if (QChar::isSurrogate(unit)) {
            if (QChar::isHighSurrogate(unit) && i + 1 < size
                && QChar::isLowSurrogate(text[i + 1].unicode())) {
                const char32_t point = QChar::surrogateToUcs4(unit, text[i + 1].unicode());
                ++i;
                hash = fnv1a(hash, static_cast<uchar>(0xf0 | (point >> 18)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | ((point >> 12) & 0x3f)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | ((point >> 6) & 0x3f)));
                hash = fnv1a(hash, static_cast<uchar>(0x80 | (point & 0x3f)));
            } else {
                hash = fnv1a(hash, static_cast<uchar>('?'));
            }
        } else {
            hash = fnv1a(hash, static_cast<uchar>(0xe0 | (unit >> 12)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | ((unit >> 6) & 0x3f)));
            hash = fnv1a(hash, static_cast<uchar>(0x80 | (unit & 0x3f)));
        }
    }
    return fmix64(hash) & ~slotMask;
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
    qsizetype total = 0;
    for (qsizetype i = 0; i < taken; ++i)
        total += lists.at(i).entries.size();

    Meta meta;
    meta.built = built;
    meta.slots.reserve(taken);
    std::vector<quint64> entries;
    entries.reserve(static_cast<size_t>(total));
    for (qsizetype i = 0; i < taken; ++i) {
        const List &list = lists.at(i);
        meta.slots.append(list.slot);
        for (const QString &text : list.entries)
            entries.push_back(entryHash(text) | list.slot.slot);
    }
    std::sort(entries.begin(), entries.end());
    entries.erase(std::unique(entries.begin(), entries.end()), entries.end());

    const Result<QByteArray> encoded =
        json::encodeBytes(meta, json::Context{DateCoding::secondsSince1970});
    const QByteArray metaBytes = encoded ? *encoded : "{}"_ba;

    const auto metaLength = static_cast<quint32>(metaBytes.size());
    const qint64 offset = entriesOffsetFor(metaLength);
    QByteArray image(offset + 8 * static_cast<qint64>(entries.size()), '\0');
    uchar *bytes = reinterpret_cast<uchar *>(image.data());
    std::memcpy(bytes, magic, sizeof magic);
    qToLittleEndian<quint32>(version, bytes + 4);
    qToLittleEndian<quint32>(metaLength, bytes + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(entries.size()), bytes + 12);
    std::memcpy(bytes + headerSize, metaBytes.constData(), metaBytes.size());
    uchar *out = bytes + offset;
    for (const quint64 entry : entries) {
        qToLittleEndian<quint64>(entry, out);
        out += 8;
    }
    return image;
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
        quint64 hash = fnvOffsetBasis;
        for (qint64 i = 0; i < m_length; ++i)
            hash = fnv1a(hash, m_base[i]);
        m_digest = QString::number(hash, 16);
    });
    return m_digest;
}

quint64 ProtectionIndex::entryAt(qint64 position) const
{
    return qFromLittleEndian<quint64>(m_base + m_entriesOffset + 8 * position);
}

qint64 ProtectionIndex::entriesBelow(quint64 distance) const
{
    __extension__ using Wide = unsigned __int128;
    return qint64((Wide(distance) * quint64(m_count)) >> 64);
}

qint64 ProtectionIndex::lowerBound(quint64 key) const
{
    // Entries are hashes spread evenly over the 64-bit range, so the key's share of that range
    // times the count guesses its place, and the entry found there, read against the same
    // mean spacing, corrects the guess to within a few cache lines. Steps that double from
    // there bracket the answer and halving finds it: two distant probes and a few near ones,
    // where halving alone makes twenty scattered over the table. Every probe stays inside the
    // table whatever a damaged file holds; such a file can only be answered wrongly.
    if (m_count == 0)
        return 0;
    qint64 guess = entriesBelow(key);
    if (const quint64 value = entryAt(guess); value < key)
        guess = std::min(guess + entriesBelow(key - value), m_count - 1);
    else
        guess = std::max(guess - entriesBelow(value - key), qint64(0));

    qint64 low; // entryAt(low) < key, or -1
    qint64 high; // entryAt(high) >= key, or m_count
    qint64 step = 4;
    if (entryAt(guess) < key) {
        low = guess;
        while (low + step < m_count && entryAt(low + step) < key) {
            low += step;
            step *= 2;
        }
        high = std::min(low + step, m_count);
    } else {
        high = guess;
        while (high - step >= 0 && entryAt(high - step) >= key) {
            high -= step;
            step *= 2;
        }
        low = std::max(high - step, qint64(-1));
    }
    while (high - low > 1) {
        const qint64 middle = low + (high - low) / 2;
        if (entryAt(middle) < key)
            low = middle;
        else
            high = middle;
    }
    return high;
}

QList<ProtectionIndex::Slot> ProtectionIndex::lookup(quint64 key,
                                                     ProtectionCategories categories) const
{
    QList<Slot> lists;
    for (qint64 position = lowerBound(key); position < m_count; ++position) {
        const quint64 entry = entryAt(position);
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

std::optional<ProtectionIndex::Match> ProtectionIndex::match(const std::optional<QString> &host,
                                                             const std::optional<QString> &address,
                                                             ProtectionCategories categories) const
{
    if (host && !host->isEmpty()) {
        if (isAddressLiteral(*host)) {
            QList<Slot> lists = lookup(entryHash(*host), categories);
            if (!lists.isEmpty())
                return Match{*host, std::move(lists)};
        } else if (host->contains(u'.')) {
            // The host, then each parent domain while a dot remains: a top-level domain on
            // its own would block every name under it.
            QStringView rest(*host);
            do {
                QList<Slot> lists = lookup(entryHash(rest), categories);
                if (!lists.isEmpty())
                    return Match{rest.size() == host->size() ? *host : rest.toString(),
                                 std::move(lists)};
                rest = rest.sliced(rest.indexOf(u'.') + 1);
            } while (rest.contains(u'.'));
        }
    }
    if (address && !address->isEmpty() && (!host || *address != *host)) {
        QList<Slot> lists = lookup(entryHash(*address), categories);
        if (!lists.isEmpty())
            return Match{*address, std::move(lists)};
    }
    return std::nullopt;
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
