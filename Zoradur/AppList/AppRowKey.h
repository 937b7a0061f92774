#pragma once

#include "Traffic/AppTrafficGroup.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <optional>

namespace zoradur {

// Everything one row of the app list shows. The list compares a row's key with the one it
// drew last time and redraws the row only when they differ, so the key must cover every
// value the row shows. An open row (an unfolded group, open details) carries a fresh
// `always`, so it never equals its previous key and follows the live rates.
struct AppRowKey
{
    std::optional<QUuid> always;
    QString name;
    double down = 0.0; // a NaN rate never equals itself: such a row is always redrawn
    double up = 0.0;
    quint64 received = 0;
    quint64 sent = 0;
    quint64 total = 0;
    qsizetype processes = 0;
    QStringList members;
    // The allowed members' ids, then "owner:<bundle id>true" or "…false" when the group's
    // owner rule is set in the active profile.
    QStringList allowed;
    QStringList asking;
    QList<float> recentDown;
    QList<float> recentUp;
    bool hasSeries = false;
    bool showingBandwidth = false;
    bool carrier = false;
    std::optional<QString> steam;
    std::optional<QString> routes;
    QString profile;
    bool compact = false;
    // Rates are written in bits per second: switching units changes every rate text.
    bool bits = false;

    bool operator==(const AppRowKey &) const = default;

    // "owner:<bundle id>" directly followed by "true" or "false" when the rules hold the key,
    // else none.
    [[nodiscard]] static std::optional<QString>
    ownerRuleState(const std::optional<QString> &ownerKey, const QMap<QString, bool> &rules);
};

// What an app row (an ungrouped app, or a member of an unfolded group) shows of one app.
struct AppRowReading
{
    AppTraffic app;
    QList<float> recentDown; // the last minute, empty when nothing moved in it
    QList<float> recentUp;
    bool hasSeries = false;
    bool allowed = true;
    bool asking = false;
    bool open = false; // its details are open
    bool showingBandwidth = false;
    QString profile;
    bool compact = false;
    bool bits = false;

    QString id() const { return app.id; }
    // Compares what the row shows.
    bool operator==(const AppRowReading &other) const;
};

// One row of the list: a group with the key it was drawn from and the facts the row's rule
// button reads. Rows are equal when their keys are, so an unchanged row is not redrawn.
struct UnchangedRow
{
    AppTrafficGroup group;
    AppRowKey key;
    std::optional<QString> ownerKey;
    qsizetype allowedCount = 0;
    bool grouped = false;
    // Ungrouped: the app row of the group's app, with the group's series.
    std::optional<AppRowReading> app;
    // An unfolded group: its members' rows, busiest first.
    QList<AppRowReading> members;

    const QString &id() const { return group.id; }
    // "group:" and the group's id while helpers are grouped, else "app:" and the app's id.
    QString rowKey() const;
    // Whether `key` is the row key, without making it.
    bool hasRowKey(QStringView key) const;
    bool operator==(const UnchangedRow &other) const { return key == other.key; }
};

} // namespace zoradur
