#pragma once

#include <QList>
#include <QObject>
#include <QRectF>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The last speed tests as bars against the trailing edge, newest rightmost, scaled so the
// fastest is 20 points tall. A `SpeedBars` sets the inputs; the older bars and the newest come
// out as two paths, since the newest is drawn at full strength.
class SpeedBarsGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QList<double> values MEMBER m_values NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(double height MEMBER m_height NOTIFY inputsChanged)
    Q_PROPERTY(QString olderPath READ olderPath NOTIFY geometryChanged)
    Q_PROPERTY(QString newestPath READ newestPath NOTIFY geometryChanged)

public:
    static constexpr double barWidth = 10;
    static constexpr double spacing = 3;
    static constexpr double tallest = 20;
    static constexpr double shortest = 2;

    explicit SpeedBarsGeometry(QObject *parent = nullptr);

    // The bars standing on the bottom of a width by height box, oldest first.
    [[nodiscard]] static QList<QRectF> bars(const QList<double> &values, double width,
                                            double height);

    QString olderPath() const { return m_olderPath; }
    QString newestPath() const { return m_newestPath; }

Q_SIGNALS:
    void inputsChanged();
    void geometryChanged();

private:
    void recompute();

    QList<double> m_values;
    double m_width = 0;
    double m_height = 0;
    QString m_olderPath;
    QString m_newestPath;
};

} // namespace zoradur
