#pragma once

#include "FilterModel/LeftOutRule.h"
#include "Models/Result.h"

#include <QJsonObject>
#include <QList>
#include <QString>
#include <QVariantMap>

#include <mutex>
#include <optional>

namespace zoradur {

// The filter configuration the app saves with the filter: whether filtering is on and the
// vendor dictionary the policy is decoded from. Kept in one file in the filter's state
// folder, which only the filter's user may write, and replaced in one step; a save that
// cannot be read as a dictionary leaves the last good one in force. Each time a configuration
// comes into force, by a load or a save, the destination rules it leaves out are worked out
// (and logged) once and kept for the app to ask about. Safe from any thread.
class FilterConfigurationStore
{
public:
    struct Stored
    {
        bool enabled = false;
        QJsonObject configuration;

        bool operator==(const Stored &) const = default;
    };

    static constexpr char16_t fileName[] = u"filter-configuration.json";

    explicit FilterConfigurationStore(QString stateFolder);

    // Reads the stored file. A missing file means no configuration; a file that cannot be
    // decoded is moved aside and none is in force.
    [[nodiscard]] Result<void> load();

    [[nodiscard]] std::optional<Stored> stored() const;
    // The dictionary the flow paths judge by: none unless a configuration is stored and on.
    [[nodiscard]] std::optional<QVariantMap> vendorConfiguration() const;
    // The destination rules of the configuration in force that its policies leave out; none
    // while no configuration is in force.
    [[nodiscard]] QList<LeftOutRule> leftOutRules() const;

    // `json` must hold a JSON object.
    [[nodiscard]] Result<void> save(bool enabled, const QByteArray &json);
    [[nodiscard]] Result<void> remove();

    QString filePath() const;

private:
    [[nodiscard]] Result<void> checkFolder() const;
    // Puts a configuration read or written in force.
    void adopt(const Stored &stored);

    const QString m_folder;
    mutable std::mutex m_lock;
    std::optional<Stored> m_stored;
    std::optional<QVariantMap> m_vendor;
    QList<LeftOutRule> m_leftOutRules;
};

} // namespace zoradur
