#include "ProtectionUpdater.h"

#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionIndex.h"
#include "FilterModel/ProtectionIndexEntries.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

// More than a valid index can hold; a bound that only keeps the reservation sensible.
constexpr qint64 maximumEntries = ProtectionIndex::maximumSize / 8;

// Normalised, each once, in a stable order so that the same hosts build the same bytes.
QStringList normalizedHosts(const QStringList &hosts)
{
    QSet<QString> seen;
    for (const QString &host : hosts) {
        if (std::optional<QString> normalized = HostName::normalize(host))
            seen.insert(*normalized);
    }
    QStringList result(seen.cbegin(), seen.cend());
    std::sort(result.begin(), result.end());
    return result;
}

} // namespace

std::shared_ptr<const ProtectionIndex>
ProtectionUpdater::buildIndex(const QList<ProtectionList> &lists, const QStringList &knownHosts,
                              Date now) const
{
    ProtectionState state = loadState();
    const QStringList known = normalizedHosts(knownHosts);
    ProtectionIndexEntries entries;
    // Room for as many entries as the copies could hold, which only reserves address space:
    // the table then fills without ever being copied to grow.
    qint64 bytes = 0;
    for (const ProtectionList &list : lists) {
        if (isSafeListID(list.id))
            bytes += QFileInfo(listFile(list.id)).size();
    }
    entries.reserve(static_cast<qsizetype>(std::min(
        bytes / BlocklistParser::shortestEntryBytes + lists.size() + known.size(),
        maximumEntries)));

    QList<ProtectionIndex::Slot> slots;
    for (qsizetype position = 0; position < lists.size(); ++position) {
        const ProtectionList &list = lists[position];
        // The index holds so many lists; the hosts agents used before come after them.
        if (slots.size() == ProtectionIndex::maximumLists)
            break;
        if (!isSafeListID(list.id))
            continue;
        BlocklistParser::TableSink sink(entries);
        BlocklistParser::Reader reader(sink);
        const FileRead read =
            LocalFiles::read(listFile(list.id), [&reader](QByteArrayView block) {
                reader.feed(block);
            });
        // A list without a readable copy leaves its number free, so the others keep theirs.
        if (!read.ok()) {
            entries.dropList();
            continue;
        }
        (void)reader.finish();
        const auto slot = static_cast<quint8>(position + 1);
        slots.append({slot, list.id, list.name, list.category, entries.endCountedList(slot),
                      state.lists.value(list.id).updated});
    }
    if (slots.isEmpty())
        return nullptr;

    if (!known.isEmpty() && slots.size() < ProtectionIndex::maximumLists) {
        entries.add(known);
        (void)entries.endCountedList(knownHostsSlot);
        slots.append({knownHostsSlot, knownHostsID, u"Hosts agents used before"_s,
                      ProtectionCategory::known, known.size(), std::nullopt});
    }

    const QByteArray head =
        ProtectionIndex::head(slots, now, static_cast<quint32>(entries.count()));
    (void)Paths::ensureFolder(m_directory);
    const Result<void> written = LocalFiles::writeAtomically(indexFile(), [&](QIODevice &file) {
        bool complete = file.write(head) == head.size();
        entries.write([&](QByteArrayView block) {
            complete = complete && file.write(block.data(), block.size()) == block.size();
        });
        return complete;
    });
    if (!written) {
        QByteArray image = head;
        entries.write([&image](QByteArrayView block) { image.append(block); });
        return ProtectionIndex::fromData(image);
    }
    state.built = now;
    saveState(state);
    return ProtectionIndex::open(indexFile());
}

} // namespace zoradur
