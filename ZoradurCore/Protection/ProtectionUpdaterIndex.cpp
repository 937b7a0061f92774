#include "ProtectionUpdater.h"

#include "FilterModel/HostName.h"
#include "FilterModel/ProtectionIndex.h"
#include "Models/LocalFiles.h"
#include "Models/Paths.h"

#include <QSet>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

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
    QList<ProtectionIndex::List> built;
    for (qsizetype position = 0; position < lists.size(); ++position) {
        const ProtectionList &list = lists[position];
        if (!isSafeListID(list.id))
            continue;
        const FileRead read = LocalFiles::read(listFile(list.id));
        // A list without a readable copy leaves its number free, so the others keep theirs.
        if (!read.ok())
            continue;
        BlocklistParser::Parsed parsed = BlocklistParser::parseUtf8(read.bytes);
        ProtectionIndex::Slot slot{
            static_cast<quint8>(position + 1), list.id, list.name, list.category, parsed.entries(),
            state.lists.value(list.id).updated};
        QStringList entries = std::move(parsed.domains);
        entries += parsed.addresses;
        built.append({std::move(slot), std::move(entries)});
    }
    if (built.isEmpty())
        return nullptr;

    const QStringList known = normalizedHosts(knownHosts);
    if (!known.isEmpty()) {
        ProtectionIndex::Slot slot{
            knownHostsSlot, knownHostsID, u"Hosts agents used before"_s, ProtectionCategory::known,
            known.size(),   std::nullopt};
        built.append({std::move(slot), known});
    }

    const QByteArray bytes = ProtectionIndex::build(built, now);
    (void)Paths::ensureFolder(m_directory);
    if (!LocalFiles::writeAtomically(indexFile(), bytes))
        return ProtectionIndex::fromData(bytes);
    state.built = now;
    saveState(state);
    return ProtectionIndex::open(indexFile());
}

} // namespace zoradur
