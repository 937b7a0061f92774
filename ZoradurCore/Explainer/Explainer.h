#pragma once

#include "ExplainerDatabase.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <optional>

namespace zoradur {

// The explainer database and its process lookups, loaded at most once per instance: preset
// bytes when given, else the file named by ZORADUR_EXPLAINER, else the first readable
// "explainer.json" of the resource folders. One shared instance per process; any thread may
// ask.
class Explainer
{
public:
    // Lookup tables built once from a decoded database; the first entry in file order that
    // claims a key keeps it.
    struct Index
    {
        ExplainerDatabase database;
        QHash<QString, ExplainerProcess> processBySlug;
        QHash<QString, ExplainerProcess> processByID; // lower-cased identifier
        QHash<QString, ExplainerProcess> processByName; // lower-cased name and plain aliases
        QList<QPair<QStringList, ExplainerProcess>> processLowerNames;

        [[nodiscard]] static Index build(const ExplainerDatabase &database);
    };

    Explainer(std::optional<QByteArray> preset, QStringList resourceFolders);

    // The index, or null when no database could be loaded; the first call loads.
    const Index *loadDatabase() const;

    // The entry for a process from its name, executable path and app key (a "process:" key
    // is looked up by the name after it).
    [[nodiscard]] std::optional<ExplainerProcess>
    lookUpProcess(const std::optional<QString> &name, const std::optional<QString> &path,
                  const std::optional<QString> &identifier) const;
    [[nodiscard]] std::optional<ExplainerProcess> lookUpProcessBySlug(const QString &slug) const;

private:
    std::optional<ExplainerProcess> lookUpName(const Index &index, const QString &name) const;

    std::optional<QByteArray> m_preset;
    QStringList m_resourceFolders;
    mutable std::once_flag m_loadOnce;
    mutable std::unique_ptr<const Index> m_index;
};

} // namespace zoradur
