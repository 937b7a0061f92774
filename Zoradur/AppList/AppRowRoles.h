#pragma once

#include <QByteArray>
#include <QHash>
#include <QVariant>

namespace zoradur {

class AppListContext;
struct AppRowReading;

// The fields of an app row and a group row as the list's views name them. App rows of both
// models (the list's ungrouped rows, an unfolded group's members) answer the same roles.
namespace AppRowRoles {

enum Role {
    rowKey = Qt::UserRole + 1,
    rowId,
    grouped,
    appId,
    name,
    iconPath,
    open,
    activity,
    activityShort,
    moving,
    noteText,
    noteTip,
    noteAccent,
    serviceDetail,
    downText,
    upText,
    receivedText,
    sentText,
    totalText,
    recentDown,
    recentUp,
    hasSeries,
    showingBandwidth,
    ruleSymbol,
    ruleColor,
    ruleMixed,
    ruleTip,
    ruleValue,
    ruleEnabled,
    processCount,
    members,
};

QHash<int, QByteArray> names();
// An app row's field.
QVariant appRow(const AppRowReading &reading, int role, const AppListContext &context);

} // namespace AppRowRoles

} // namespace zoradur
