#pragma once

#include <QList>
#include <QObject>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <limits>
#include <optional>

namespace zoradur {

// How a reading (latency, Wi-Fi signal) spread over recent checks: the readings are cut into a
// fixed number of slices, and each slice gives its lowest, middle and highest value, drawn as a
// band between the lowest and highest with a line through the middle values. A `RangeLine` sets
// the inputs; a `ceiling` that is not a number (the default) means none.
class RangeLineGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> values MEMBER m_values NOTIFY inputsChanged)
    Q_PROPERTY(double ceiling MEMBER m_ceiling NOTIFY inputsChanged)
    Q_PROPERTY(int slices MEMBER m_slices NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY inputsChanged)
    Q_PROPERTY(QString bandPath READ bandPath NOTIFY geometryChanged)
    Q_PROPERTY(QString linePath READ linePath NOTIFY geometryChanged)
    Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY geometryChanged)
    Q_PROPERTY(QPointF lastPoint READ lastPoint NOTIFY geometryChanged)

public:
    // Lowest, highest and middle value of each slice, as points of the chart, oldest first.
    struct Points
    {
        QList<QPointF> minima;
        QList<QPointF> maxima;
        QList<QPointF> middles;

        bool operator==(const Points &) const = default;
    };

    explicit RangeLineGeometry(QObject *parent = nullptr);

    // The value drawn at the top: the ceiling (at least 1) when there is one, else 1.4 times
    // the 90th percentile of the values (at least 1).
    [[nodiscard]] static double topValue(const QList<double> &values,
                                         std::optional<double> ceiling);
    [[nodiscard]] static Points points(const QList<double> &values, int slices,
                                       std::optional<double> ceiling, double width,
                                       double height);
    // Along the highest values, straight down to the last lowest, back along the lowest values.
    [[nodiscard]] static QPainterPath band(const Points &points);

    QString bandPath() const { return m_bandPath; }
    QString linePath() const { return m_linePath; }
    bool hasPoints() const { return m_hasPoints; }
    QPointF lastPoint() const { return m_lastPoint; }

Q_SIGNALS:
    void inputsChanged();
    void geometryChanged();

private:
    void recompute();

    QList<double> m_values;
    double m_ceiling = std::numeric_limits<double>::quiet_NaN();
    int m_slices = 18;
    double m_width = 0;
    double m_height = 0;
    QString m_bandPath;
    QString m_linePath;
    bool m_hasPoints = false;
    QPointF m_lastPoint;
};

} // namespace zoradur
