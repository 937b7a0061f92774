#pragma once

#include "Diagnostics/ConnectionHealth.h"
#include "HealthCheck.h"
#include "Models/Date.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <array>

namespace zoradur {

// The health strip of the connection card: the recent checks as one bar per run of equal
// health, wider for longer runs and taller for worse health, under a line that says how far
// back the row reaches. A `HealthStrip` sets the inputs; the bars come out as one path per
// health, in the coordinates of the 8-point bar row.
class HealthStripGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<zoradur::HealthCheck> samples MEMBER m_samples NOTIFY inputsChanged)
    Q_PROPERTY(QDateTime now MEMBER m_now NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(QString ageText READ ageText NOTIFY geometryChanged)
    Q_PROPERTY(bool hasRuns READ hasRuns NOTIFY geometryChanged)
    Q_PROPERTY(QString goodPath READ goodPath NOTIFY geometryChanged)
    Q_PROPERTY(QString degradedPath READ degradedPath NOTIFY geometryChanged)
    Q_PROPERTY(QString poorPath READ poorPath NOTIFY geometryChanged)
    Q_PROPERTY(QString unknownPath READ unknownPath NOTIFY geometryChanged)

public:
    // The strip shows the latest checks only.
    static constexpr qsizetype shownLimit = 72;
    static constexpr double rowHeight = 8;
    static constexpr double gap = 1;
    static constexpr double minimumBarWidth = 1.5;

    struct Bar
    {
        ConnectionHealth health;
        double x;
        double width;
        double height;

        bool operator==(const Bar &) const = default;
    };

    explicit HealthStripGeometry(QObject *parent = nullptr);

    // The last `shownLimit` checks, oldest first.
    [[nodiscard]] static QList<HealthCheck> shownSamples(const QList<HealthCheck> &samples);
    [[nodiscard]] static double barHeight(ConnectionHealth health);
    // One bar per run in a row `width` wide: the width left after the gaps is shared in
    // proportion to the checks each run stands for, but no bar is thinner than 1.5 points.
    [[nodiscard]] static QList<Bar> bars(const QList<HealthCheck> &shown, double width);
    // How long ago a check ran: "12 min ago" up to 89 minutes, then whole hours, "2 h ago".
    [[nodiscard]] static QString minutesAgoText(Date date, Date now);
    // The age of the oldest shown check, or "No checks yet".
    [[nodiscard]] static QString ageText(const QList<HealthCheck> &shown, Date now);

    QString ageText() const { return m_ageText; }
    bool hasRuns() const { return m_hasRuns; }
    QString goodPath() const { return m_paths[0]; }
    QString degradedPath() const { return m_paths[1]; }
    QString poorPath() const { return m_paths[2]; }
    QString unknownPath() const { return m_paths[3]; }

Q_SIGNALS:
    void inputsChanged();
    void geometryChanged();

private:
    void recompute();

    QList<HealthCheck> m_samples;
    QDateTime m_now;
    double m_width = 0;
    QString m_ageText;
    bool m_hasRuns = false;
    // By health, in the order of the enumeration.
    std::array<QString, 4> m_paths;
};

} // namespace zoradur
