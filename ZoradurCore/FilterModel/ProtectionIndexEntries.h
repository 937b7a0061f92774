#pragma once

#include <QByteArrayView>
#include <QLatin1StringView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QtGlobal>

#include <array>
#include <bitset>
#include <functional>
#include <vector>

namespace zoradur {

// The entry table of a Protection index while it is built. Texts are hashed as they are
// handed in, a list at a time, so that a build holds eight bytes for each listed text and
// never the texts themselves; a list reader can feed it name by name straight from the bytes
// of a file. ProtectionIndex::build and the update cycle's build both fill one, then write
// the image's head (ProtectionIndex::head) and this table after it.
class ProtectionIndexEntries
{
public:
    // Room for this many more texts. Only address space is taken until texts arrive, so a
    // generous upper bound costs nothing and spares the table a copy while it grows.
    void reserve(qsizetype texts);

    // A text of the list being added. Plain ASCII, as every normalized host is, is the fast
    // road: such texts are hashed four side by side.
    void add(QLatin1StringView ascii);
    void add(QStringView text);
    void add(const QStringList &texts);

    // Ends the list being added: its texts become its entries under the list's number.
    void endList(quint8 slot);
    // The same, answering how many distinct texts the list had. Texts are told apart by all 64
    // bits of their hash, so two different texts count as one only when those agree.
    [[nodiscard]] qint64 endCountedList(quint8 slot);
    // Forgets the texts of the list being added, as if it had never begun.
    void dropList();

    // Every ended list's entries in the file's order (ascending, each once, little-endian),
    // handed on a block at a time: the table as the image holds it, without a copy of it.
    void write(const std::function<void(QByteArrayView)> &block);
    // The entries write hands on.
    [[nodiscard]] qsizetype count();

private:
    void hashWaiting();

    // Gives the hashes of the list being added their list number.
    void closeList(quint8 slot);
    // Puts the table in the order write hands it on in: sorted lists, or one sorted whole.
    void settle();

    // Ended lists' entries, then the hashes of the list being added. A counted list had to be
    // sorted to be counted, and lists that all were are merged as the table is written rather
    // than sorted again as a whole; any list left unsorted has the whole table sorted once.
    std::vector<quint64> m_entries;
    std::vector<size_t> m_listEnds;
    size_t m_listStart = 0;
    bool m_hasUnsortedList = false;
    // The numbers of ended lists. Lists under different numbers never share an entry; when a
    // number comes twice, the merge drops the repeats and counting needs a merge too.
    std::bitset<256> m_numbers;
    bool m_sharedNumber = false;
    // ASCII texts waiting to be hashed four at a time, copied: a reader's bytes move on.
    std::array<std::array<char, 256>, 4> m_waiting{};
    std::array<qsizetype, 4> m_waitingSizes{};
    int m_waitingCount = 0;
};

} // namespace zoradur
