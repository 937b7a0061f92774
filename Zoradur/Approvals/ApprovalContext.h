#pragma once

#include <QObject>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

namespace zoradur {

class AppBundles;
class ApprovalAutoDecider;
class ApprovalCenter;
class Clock;
class Explainer;
class FilterController;
class NewAppReview;
class Pasteboard;
class TrafficStore;
class WorkspaceNavigation;

// Everything the approval views act through: the traffic store's settings, the filter
// controller and its approval center, the review list of new apps, the automatic decider, the
// shared explainer, the navigation and the clipboard. The views receive it from Services and
// hand it to their view models; tests build one over fakes.
class ApprovalContext : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.approvals")

public:
    struct Parts
    {
        TrafficStore &store;
        FilterController &filter;
        ApprovalCenter &approvals;
        NewAppReview &newApps;
        ApprovalAutoDecider &decider;
        const Explainer &explainer;
        const AppBundles &bundles;
        WorkspaceNavigation &navigation;
        Pasteboard &pasteboard;
        const Clock &clock;
        // The app keys an allow must leave alone; none outside organisation-managed mode.
        std::function<QSet<QString>()> organisationBlocked = {};
        // Product measurement: a feature and its result.
        std::function<void(const QString &, const QString &)> recordMeasurement = {};
    };

    explicit ApprovalContext(Parts parts, QObject *parent = nullptr);

    const Parts &parts() const { return m_parts; }
    QSet<QString> organisationBlocked() const;
    void recordMeasurement(const QString &feature, const QString &result) const;
    // An application's name from its bundle path, as the groups are named.
    [[nodiscard]] static QString appName(const QString &bundlePath);

private:
    Parts m_parts;
};

} // namespace zoradur
