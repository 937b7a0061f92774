#pragma once

#include "Models/Date.h"
#include "TimelineEvent.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The network events of a 24-hour axis: a thin tick at each change and a wide, taller block
// for each outage, which is drawn over the ticks. An `EventTimeline` sets the inputs; ticks
// and outages come out as one path each.
class EventTimelineGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<zoradur::TimelineEvent> recent MEMBER m_recent NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime start MEMBER m_start NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY inputsChanged)
    Q_PROPERTY(QString ticksPath READ ticksPath NOTIFY geometryChanged)
    Q_PROPERTY(QString outagesPath READ outagesPath NOTIFY geometryChanged)

public:
    static constexpr double span = 86400;
    static constexpr double tickWidth = 2;
    static constexpr double tickHeight = 10;
    static constexpr double outageHeight = 16;
    static constexpr double shortestOutage = 3;

    struct Mark
    {
        QString id;
        QRectF rect;
        bool outage;

        bool operator==(const Mark &) const = default;
    };

    explicit EventTimelineGeometry(QObject *parent = nullptr);

    // Every other event before every outage, each group in the given order.
    [[nodiscard]] static QList<TimelineEvent> drawingOrder(const QList<TimelineEvent> &events);
    // The marks in drawing order, standing on the bottom of a width by height box whose left
    // edge is `start`. An open event lasts to the end of the axis; every mark is kept inside it.
    [[nodiscard]] static QList<Mark> marks(const QList<TimelineEvent> &events, Date start,
                                           double width, double height);

    QString ticksPath() const { return m_ticksPath; }
    QString outagesPath() const { return m_outagesPath; }

Q_SIGNALS:
    void inputsChanged();
    void geometryChanged();

private:
    void recompute();

    QList<TimelineEvent> m_recent;
    QDateTime m_start;
    double m_width = 0;
    double m_height = 0;
    QString m_ticksPath;
    QString m_outagesPath;
};

} // namespace zoradur
