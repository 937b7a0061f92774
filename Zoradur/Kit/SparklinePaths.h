#pragma once

#include <QList>
#include <QObject>
#include <QPointF>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <limits>

namespace zoradur {

// The paths a Sparkline draws, recomputed whenever its samples or its size change.
// A `ceiling` that is not a number (the default) means none: the largest sample is drawn at the
// top.
class SparklinePaths : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> values MEMBER m_values NOTIFY inputsChanged)
    Q_PROPERTY(double ceiling MEMBER m_ceiling NOTIFY inputsChanged)
    Q_PROPERTY(bool root MEMBER m_root NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY inputsChanged)
    Q_PROPERTY(QString linePath READ linePath NOTIFY pathsChanged)
    Q_PROPERTY(QString areaPath READ areaPath NOTIFY pathsChanged)
    Q_PROPERTY(bool hasPoints READ hasPoints NOTIFY pathsChanged)
    Q_PROPERTY(QPointF lastPoint READ lastPoint NOTIFY pathsChanged)

public:
    explicit SparklinePaths(QObject *parent = nullptr);

    QString linePath() const { return m_linePath; }
    QString areaPath() const { return m_areaPath; }
    bool hasPoints() const { return m_hasPoints; }
    QPointF lastPoint() const { return m_lastPoint; }

Q_SIGNALS:
    void inputsChanged();
    void pathsChanged();

private:
    void recompute();

    QList<double> m_values;
    double m_ceiling = std::numeric_limits<double>::quiet_NaN();
    bool m_root = false;
    double m_width = 0;
    double m_height = 0;
    QString m_linePath;
    QString m_areaPath;
    bool m_hasPoints = false;
    QPointF m_lastPoint;
};

} // namespace zoradur
