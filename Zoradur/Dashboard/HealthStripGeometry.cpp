#include "HealthStripGeometry.h"

#include "Diagnostics/ConnectionHealthRun.h"
#include "Kit/PathData.h"

#include <QRectF>

#include <algorithm>
#include <cmath>

namespace zoradur {

HealthStripGeometry::HealthStripGeometry(QObject *parent)
    : QObject(parent)
{
    connect(this, &HealthStripGeometry::inputsChanged, this, &HealthStripGeometry::recompute);
    recompute();
}

QList<HealthCheck> HealthStripGeometry::shownSamples(const QList<HealthCheck> &samples)
{
    return samples.size() > shownLimit ? samples.last(shownLimit) : samples;
}

double HealthStripGeometry::barHeight(ConnectionHealth health)
{
    switch (health) {
    case ConnectionHealth::good:
        return 4;
    case ConnectionHealth::degraded:
        return 6;
    case ConnectionHealth::poor:
        return 8;
    case ConnectionHealth::unknown:
        break;
    }
    return 2;
}

QList<HealthStripGeometry::Bar> HealthStripGeometry::bars(const QList<HealthCheck> &shown,
                                                          double width)
{
    QList<ConnectionHealth> healths;
    healths.reserve(shown.size());
    for (const HealthCheck &check : shown)
        healths.append(check.health);
    const QList<ConnectionHealthRun> runs = ConnectionHealths::runs(healths);

    const double shared = width - gap * double(std::max<qsizetype>(runs.size() - 1, 0));
    const double divisor = shown.isEmpty() ? 1.0 : double(shown.size());
    QList<Bar> result;
    result.reserve(runs.size());
    double x = 0;
    for (const ConnectionHealthRun &run : runs) {
        const double barWidth = std::max(minimumBarWidth, double(run.count) * shared / divisor);
        result.append({run.health, x, barWidth, barHeight(run.health)});
        x += barWidth + gap;
    }
    return result;
}

QString HealthStripGeometry::minutesAgoText(Date date, Date now)
{
    // Whole minutes, the fraction dropped; a date in the future counts as now.
    const auto minutes = static_cast<qint64>(std::trunc(now.secondsSince(date) / 60));
    if (minutes > 89) {
        const auto hours = static_cast<qint64>(std::round(double(minutes) / 60));
        return tr("%1 h ago").arg(hours);
    }
    return tr("%1 min ago").arg(std::max<qint64>(minutes, 1));
}

QString HealthStripGeometry::ageText(const QList<HealthCheck> &shown, Date now)
{
    if (shown.isEmpty())
        return tr("No checks yet");
    return minutesAgoText(shown.first().date, now);
}

void HealthStripGeometry::recompute()
{
    const QList<HealthCheck> shown = shownSamples(m_samples);
    const QList<Bar> row = bars(shown, m_width);
    std::array<QList<QRectF>, 4> rectangles;
    for (const Bar &bar : row) {
        rectangles[static_cast<size_t>(bar.health)].append(
            QRectF(bar.x, rowHeight - bar.height, bar.width, bar.height));
    }
    for (size_t i = 0; i < rectangles.size(); ++i)
        m_paths[i] = svgPathData(rectangles[i]);
    m_hasRuns = !row.isEmpty();
    m_ageText = ageText(shown, m_now.isValid() ? Date::fromDateTime(m_now) : Date());
    Q_EMIT geometryChanged();
}

} // namespace zoradur
