#include "ProtectionIndexEntries.h"

#include "EntryHash.h"
#include "RadixSort.h"

#include <QtEndian>

#include <algorithm>

namespace zoradur {

void ProtectionIndexEntries::reserve(qsizetype texts)
{
    m_entries.reserve(m_entries.size() + static_cast<size_t>(std::max<qsizetype>(texts, 0)));
}

void ProtectionIndexEntries::add(QLatin1StringView ascii)
{
    if (ascii.size() > qsizetype(m_waiting[0].size())) {
        m_entries.push_back(EntryHash::full(ascii));
        return;
    }
    std::copy(ascii.begin(), ascii.end(), m_waiting[m_waitingCount].begin());
    m_waitingSizes[m_waitingCount] = ascii.size();
    if (++m_waitingCount == 4)
        hashWaiting();
}

void ProtectionIndexEntries::hashWaiting()
{
    if (m_waitingCount == 4) {
        std::array<quint64, 4> hashes;
        EntryHash::full4<char>({m_waiting[0].data(), m_waiting[1].data(), m_waiting[2].data(),
                                m_waiting[3].data()},
                               m_waitingSizes, hashes.data());
        m_entries.insert(m_entries.end(), hashes.begin(), hashes.end());
    } else {
        for (int i = 0; i < m_waitingCount; ++i)
            m_entries.push_back(
                EntryHash::full(QLatin1StringView(m_waiting[i].data(), m_waitingSizes[i])));
    }
    m_waitingCount = 0;
}

void ProtectionIndexEntries::add(QStringView text)
{
    m_entries.push_back(EntryHash::full(text));
}

void ProtectionIndexEntries::add(const QStringList &texts)
{
    const QString *text = texts.constData();
    const QString *end = text + texts.size();
    m_entries.reserve(m_entries.size() + static_cast<size_t>(texts.size()));
    for (; end - text >= 4; text += 4) {
        std::array<quint64, 4> hashes;
        const char16_t seen = EntryHash::full4<char16_t>(
            {QStringView(text[0]).utf16(), QStringView(text[1]).utf16(),
             QStringView(text[2]).utf16(), QStringView(text[3]).utf16()},
            {text[0].size(), text[1].size(), text[2].size(), text[3].size()}, hashes.data());
        // A text past ASCII took its units for bytes; all four are hashed again properly.
        if (seen >= 0x80) {
            for (int lane = 0; lane < 4; ++lane)
                hashes[lane] = EntryHash::full(QStringView(text[lane]));
        }
        m_entries.insert(m_entries.end(), hashes.begin(), hashes.end());
    }
    for (; text != end; ++text)
        add(QStringView(*text));
}

void ProtectionIndexEntries::endList(quint8 slot)
{
    hashWaiting();
    m_hasUnsortedList = m_hasUnsortedList || m_entries.size() > m_listStart + 1;
    closeList(slot);
}

qint64 ProtectionIndexEntries::endCountedList(quint8 slot)
{
    hashWaiting();
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_listStart);
    radixSortInPlace(m_entries.data() + m_listStart, m_entries.size() - m_listStart);
    m_entries.erase(std::unique(first, m_entries.end()), m_entries.end());
    const auto distinct = static_cast<qint64>(m_entries.size() - m_listStart);
    closeList(slot);
    return distinct;
}

void ProtectionIndexEntries::closeList(quint8 slot)
{
    const auto first = m_entries.begin() + static_cast<std::ptrdiff_t>(m_listStart);
    for (auto entry = first; entry != m_entries.end(); ++entry)
        *entry = EntryHash::entry(*entry) | slot;
    // Hashes sorted whole are sorted by their top 56 bits too, so a sorted list stays sorted;
    // two of its texts that share those bits give one entry.
    m_entries.erase(std::unique(first, m_entries.end()), m_entries.end());
    m_listStart = m_entries.size();
    m_listEnds.push_back(m_listStart);
    m_sharedNumber = m_sharedNumber || m_numbers[slot];
    m_numbers[slot] = true;
}

void ProtectionIndexEntries::dropList()
{
    m_waitingCount = 0;
    m_entries.resize(m_listStart);
}

namespace {

// Calls `emit` with every entry of the sorted runs that end at `ends`, in ascending order and
// each once. The runs are few (one for each list in force), so the smallest next entry is
// found by looking at each run's.
template<typename Emit>
void merge(const std::vector<quint64> &entries, const std::vector<size_t> &ends, Emit emit)
{
    struct Run
    {
        const quint64 *next;
        const quint64 *end;
    };
    std::vector<Run> runs;
    size_t start = 0;
    for (const size_t end : ends) {
        if (end > start)
            runs.push_back({entries.data() + start, entries.data() + end});
        start = end;
    }
    bool first = true;
    quint64 last = 0;
    const auto take = [&](quint64 entry) {
        // Only two lists under one number can give an entry twice.
        if (first || entry != last)
            emit(entry);
        first = false;
        last = entry;
    };
    while (!runs.empty()) {
        if (runs.size() == 2) {
            // Two lists, the usual last pair: which one's entry comes next is random for
            // hashes, so it is chosen without a branch.
            Run &a = runs[0];
            Run &b = runs[1];
            while (a.next != a.end && b.next != b.end) {
                const bool fromA = *a.next <= *b.next;
                take(fromA ? *a.next : *b.next);
                a.next += fromA;
                b.next += !fromA;
            }
            runs.erase(a.next == a.end ? runs.begin() : runs.begin() + 1);
            continue;
        }
        // The run with the smallest next entry, and the bound up to which it may go on alone.
        size_t smallest = 0;
        quint64 bound = ~quint64(0);
        for (size_t i = 1; i < runs.size(); ++i) {
            if (*runs[i].next < *runs[smallest].next) {
                bound = *runs[smallest].next;
                smallest = i;
            } else {
                bound = std::min(bound, *runs[i].next);
            }
        }
        Run &run = runs[smallest];
        do {
            take(*run.next++);
        } while (run.next != run.end && *run.next <= bound);
        if (run.next == run.end)
            runs.erase(runs.begin() + static_cast<std::ptrdiff_t>(smallest));
    }
}

} // namespace

void ProtectionIndexEntries::settle()
{
    // A list still open has no number yet: its texts are left out.
    dropList();
    if (!m_hasUnsortedList)
        return;
    radixSortInPlace(m_entries.data(), m_entries.size());
    m_entries.erase(std::unique(m_entries.begin(), m_entries.end()), m_entries.end());
    m_listStart = m_entries.size();
    m_listEnds.assign(1, m_listStart);
    m_hasUnsortedList = false;
    m_sharedNumber = false;
}

qsizetype ProtectionIndexEntries::count()
{
    settle();
    if (!m_sharedNumber)
        return static_cast<qsizetype>(m_listStart);
    qsizetype count = 0;
    merge(m_entries, m_listEnds, [&count](quint64) { ++count; });
    return count;
}

void ProtectionIndexEntries::write(const std::function<void(QByteArrayView)> &block)
{
    settle();
    constexpr size_t blockEntries = 8192;
    std::array<quint64, blockEntries> buffer;
    size_t filled = 0;
    const auto handOn = [&] {
        block(QByteArrayView(reinterpret_cast<const char *>(buffer.data()),
                             static_cast<qsizetype>(filled * sizeof(quint64))));
        filled = 0;
    };
    merge(m_entries, m_listEnds, [&](quint64 entry) {
        buffer[filled++] = qToLittleEndian(entry);
        if (filled == blockEntries)
            handOn();
    });
    if (filled > 0)
        handOn();
}

} // namespace zoradur
