#include "Explainer.h"

#include "Models/LocalFiles.h"

#include <QDir>

#include <QSet>
#include <algorithm>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

std::optional<QString> given(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

template<typename Map>
void insertFirst(Map &map, const QString &key, const ExplainerProcess &entry)
{
    if (!map.contains(key))
        map.insert(key, entry);
}

} // namespace

Explainer::Index Explainer::Index::build(const ExplainerDatabase &database)
{
    Index index;
    index.database = database;
    for (const ExplainerProcess &entry : database.processes) {
        insertFirst(index.processBySlug, entry.slug, entry);
        for (const QString &id : entry.ids)
            insertFirst(index.processByID, id.toLower(), entry);
        QStringList names{entry.name.toLower()};
        insertFirst(index.processByName, names.first(), entry);
        for (const QString &alias : entry.aliases) {
            const QString lower = alias.toLower();
            // Wildcard aliases belong to the full explainer's pattern lookup.
            if (lower.contains(u'*'))
                continue;
            names.append(lower);
            insertFirst(index.processByName, lower, entry);
        }
        index.processLowerNames.append({names, entry});
    }
    return index;
}

Explainer::Explainer(std::optional<QByteArray> preset, QStringList resourceFolders)
    : m_preset(std::move(preset))
    , m_resourceFolders(std::move(resourceFolders))
{ }

const Explainer::Index *Explainer::loadDatabase() const
{
    std::call_once(m_loadOnce, [this] {
        std::optional<QByteArray> bytes = m_preset;
        if (!bytes) {
            QStringList candidates;
            if (const QString named = qEnvironmentVariable("ZORADUR_EXPLAINER"); !named.isEmpty())
                candidates.append(named);
            for (const QString &folder : m_resourceFolders)
                candidates.append(QDir(folder).filePath(u"explainer.json"_s));
            for (const QString &candidate : std::as_const(candidates)) {
                FileRead read = LocalFiles::read(candidate);
                if (read.ok()) {
                    bytes = std::move(read.bytes);
                    break;
                }
            }
        }
        if (!bytes)
            return;
        const Result<ExplainerDatabase> database = ExplainerDatabase::decode(*bytes);
        if (database)
            m_index = std::make_unique<const Index>(Index::build(*database));
    });
    return m_index.get();
}

std::optional<ExplainerProcess> Explainer::lookUpName(const Index &index, const QString &name) const
{
    const QString trimmed = name.trimmed();
    const QString key = trimmed.toLower();
    if (const auto found = index.processByName.constFind(key); found != index.processByName.cend())
        return *found;
    // The system cuts process names to 15 characters; a unique longer name fits.
    if (trimmed.size() == 15) {
        const ExplainerProcess *only = nullptr;
        int marked = 0;
        for (const auto &[names, entry] : index.processLowerNames) {
            const bool matches =
                std::any_of(names.cbegin(), names.cend(),
                            [&key](const QString &n) { return n.startsWith(key); });
            if (matches) {
                ++marked;
                only = &entry;
            }
        }
        if (marked == 1)
            return *only;
    }
    return std::nullopt;
}

std::optional<ExplainerProcess>
Explainer::lookUpProcess(const std::optional<QString> &name, const std::optional<QString> &path,
                         const std::optional<QString> &identifier) const
{
    const Index *index = loadDatabase();
    if (!index)
        return std::nullopt;
    const std::optional<QString> givenName = given(name);
    const std::optional<QString> givenPath = given(path);
    if (std::optional<QString> id = given(identifier)) {
        if (id->startsWith("process:"_L1)) {
            const QString rest = id->mid(8);
            if (auto found = lookUpName(*index, rest))
                return found;
            *id = rest;
        }
        const QString lower = id->toLower();
        if (const auto found = index->processByID.constFind(lower);
            found != index->processByID.cend())
            return *found;
        if (lower.endsWith(".helper"_L1) && !lower.startsWith("com.google.chrome"_L1))
            return lookUpProcessBySlug(u"electron-helpers"_s);
    }
    if (givenName)
        return lookUpName(*index, *givenName);
    if (givenPath) {
        QString last = *givenPath;
        while (last.endsWith(u'/'))
            last.chop(1);
        return lookUpName(*index, last.mid(last.lastIndexOf(u'/') + 1));
    }
    return std::nullopt;
}

std::optional<ExplainerProcess> Explainer::lookUpProcessBySlug(const QString &slug) const
{
    const Index *index = loadDatabase();
    if (!index)
        return std::nullopt;
    const auto found = index->processBySlug.constFind(slug);
    return found != index->processBySlug.cend() ? std::optional(*found) : std::nullopt;
}

} // namespace zoradur
