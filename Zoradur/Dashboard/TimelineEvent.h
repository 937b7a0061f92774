#pragma once

#include "Models/Date.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <optional>

namespace zoradur {

// One recorded network event as the event timeline places it. Views pass lists of them along;
// only C++ looks inside.
struct TimelineEvent
{
    Q_GADGET
    QML_VALUE_TYPE(timelineEvent)

public:
    // The kind of an event during which the internet could not be reached.
    static constexpr auto unreachableKind = "Unreachable";

    QString id;
    Date start;
    // None while the event is still open.
    std::optional<Date> end;
    QString kind;

    bool isOutage() const { return kind == QLatin1String(unreachableKind); }
    bool operator==(const TimelineEvent &) const = default;
};

} // namespace zoradur
