#include "EventTimelineGeometry.h"

#include "Kit/PathData.h"

#include <algorithm>

namespace zoradur {

EventTimelineGeometry::EventTimelineGeometry(QObject *parent)
    : QObject(parent)
{
    connect(this, &EventTimelineGeometry::inputsChanged, this,
            &EventTimelineGeometry::recompute);
    recompute();
}

QList<TimelineEvent> EventTimelineGeometry::drawingOrder(const QList<TimelineEvent> &events)
{
    QList<TimelineEvent> ordered = events;
    std::stable_partition(ordered.begin(), ordered.end(),
                          [](const TimelineEvent &event) { return !event.isOutage(); });
    return ordered;
}

QList<EventTimelineGeometry::Mark> EventTimelineGeometry::marks(const QList<TimelineEvent> &events,
                                                                Date start, double width,
                                                                double height)
{
    const Date axisEnd = start.addingSeconds(span);
    QList<Mark> result;
    result.reserve(events.size());
    for (const TimelineEvent &event : drawingOrder(events)) {
        const double x = width * event.start.secondsSince(start) / span;
        const bool outage = event.isOutage();
        double markWidth = tickWidth;
        double markHeight = tickHeight;
        // A tick is centred on its moment; an outage starts at its own.
        double shift = x - tickWidth / 2;
        if (outage) {
            const double duration = event.end.value_or(axisEnd).secondsSince(event.start);
            markWidth = std::max(shortestOutage, width * duration / span);
            markHeight = outageHeight;
            shift = x;
        }
        // Kept on the axis: an outage begun before it starts at its leading edge, a tick at its
        // very end stays visible.
        shift = std::max(0.0, std::min(shift, width - markWidth));
        result.append({event.id, QRectF(shift, height - markHeight, markWidth, markHeight), outage});
    }
    return result;
}

void EventTimelineGeometry::recompute()
{
    QList<QRectF> ticks;
    QList<QRectF> outages;
    const Date start = m_start.isValid() ? Date::fromDateTime(m_start) : Date();
    for (const Mark &mark : marks(m_recent, start, m_width, m_height))
        (mark.outage ? outages : ticks).append(mark.rect);
    m_ticksPath = svgPathData(ticks);
    m_outagesPath = svgPathData(outages);
    Q_EMIT geometryChanged();
}

} // namespace zoradur
