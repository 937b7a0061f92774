#pragma once

#include "FilterControl/FilterErrorText.h"
#include "FilterModel/LeftOutRule.h"
#include "Models/Result.h"

#include <QObject>
#include <QVariantMap>

#include <functional>
#include <optional>

namespace zoradur {

// The system's stored configuration of the network filter: whether it is on and the vendor
// dictionary the filter judges flows by. Each request answers later, once, on the calling
// thread, unless `context` is gone by then.
class FilterPreferences : public QObject
{
    Q_OBJECT

public:
    struct Configuration
    {
        // A configuration has been saved and not removed since.
        bool exists = false;
        bool enabled = false;
        // Absent without a stored configuration.
        std::optional<QVariantMap> vendorConfiguration;
        // The destination rules the filter leaves out of the configuration in force: the
        // first few it tells of, and how many in all (never fewer than are listed).
        QList<LeftOutRule> leftOutRules{};
        qint64 leftOutRuleCount = 0;

        bool operator==(const Configuration &) const = default;
    };

    using LoadDone = std::function<void(Result<Configuration>)>;
    // No error means it was stored.
    using Done = std::function<void(std::optional<FilterError>)>;

    using QObject::QObject;

    virtual void load(QObject *context, LoadDone done) = 0;
    virtual void save(const QVariantMap &vendorConfiguration, bool enabled, QObject *context,
                      Done done) = 0;
    virtual void remove(QObject *context, Done done) = 0;

Q_SIGNALS:
    // Another party changed the stored configuration.
    void configurationChanged();
};

} // namespace zoradur
