#pragma once

#include "Models/Date.h"
#include "Models/UsageEntry.h"

#include <QList>
#include <QLocale>
#include <QMap>
#include <QString>
#include <QtGlobal>

namespace zoradur {

class Calendar;

// An app that sent far more in the last hour than it usually sends in an hour it is active.
// Found from the stored usage rows and the bytes not yet written to a row, never stored.
struct UploadAnomaly
{
    // Smaller uploads are never unusual, however quiet the app usually is.
    static constexpr quint64 minimumBytes = 50'000'000;
    static constexpr double factor = 5.0;
    static constexpr double recentSeconds = 3600;
    // The week before the last hour gives the usual figure.
    static constexpr double usualSeconds = 604800;
    // An app needs this many active hours in the week before a usual figure means anything.
    static constexpr int minimumUsualHours = 3;

    // The app key as usage rows write it.
    QString app;
    // Sent in the last hour, pending bytes included.
    quint64 bytes = 0;
    // bytes over the app's usual hourly upload.
    double ratio = 0;

    bool operator==(const UploadAnomaly &) const = default;

    // Largest first; apps with equal bytes in the order of their keys. pendingSent is the
    // per-app sent bytes not yet written to a row, counted as sent in the last hour.
    [[nodiscard]] static QList<UploadAnomaly> detect(const QList<UsageEntry> &rows,
                                                     const QMap<QString, quint64> &pendingSent,
                                                     Date now, const Calendar &calendar);

    // The alert body: "Backup uploaded 60 MB in the last hour, 6× its usual."
    [[nodiscard]] QString text(const QLocale &locale = QLocale()) const;
};

} // namespace zoradur
