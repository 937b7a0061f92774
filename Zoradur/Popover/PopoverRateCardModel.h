#pragma once

#include "Dashboard/OverviewRateReading.h"
#include "Models/Date.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

class Calendar;

// One of the two rate cards at the top of the popover's Overview: the live rate (the reading
// the dashboard's rate cards take) cut into its number and unit, and what moved on this
// network since the day its count started.
class PopoverRateCardModel : public zoradur::OverviewRateReading
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString number READ number NOTIFY changed)
    Q_PROPERTY(QString unit READ unit NOTIFY changed)
    Q_PROPERTY(QString total READ total NOTIFY changed)
    Q_PROPERTY(QString since READ since NOTIFY changed)
    Q_PROPERTY(QString accessibleLabel READ accessibleLabel NOTIFY changed)
    Q_PROPERTY(QString tip READ tip NOTIFY changed)

public:
    struct RateParts
    {
        QString number;
        QString unit;

        bool operator==(const RateParts &) const = default;
    };

    explicit PopoverRateCardModel(QObject *parent = nullptr);

    // A formatted rate cut at its first space, empty pieces dropped: the number ("—" when there
    // is none) and the unit (the rest, when there is one).
    [[nodiscard]] static RateParts split(const QString &formatted);
    // "since 3 Dec": the day the network's count started, as the locale orders day and month.
    [[nodiscard]] static QString sinceText(Date start, const Calendar &calendar);
    // "1.2 GB received, since 3 Dec"; without a start, the total alone.
    [[nodiscard]] static QString accessibleLabel(bool download, const QString &total,
                                                 const QString &since);

    QString number() const { return split(rateText()).number; }
    QString unit() const { return split(rateText()).unit; }
    QString total() const;
    // Empty while the count's start is unknown.
    QString since() const;
    QString accessibleLabel() const { return accessibleLabel(download(), total(), since()); }
    QString tip() const;

Q_SIGNALS:
    // Something the card shows may have changed.
    void changed();

private:
    void followStore();

    QList<QMetaObject::Connection> m_connections;
};

} // namespace zoradur
