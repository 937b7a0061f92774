#pragma once

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The fill of a glow bar `width` points wide: `fraction` of it, all of it from 1 on, and
// never less than a 3-point sliver, so an empty gauge still shows its colour.
class GlowBarGeometry : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(double fraction MEMBER m_fraction NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER m_width NOTIFY inputsChanged)
    Q_PROPERTY(double fillWidth READ fillWidth NOTIFY inputsChanged)

public:
    static constexpr double minimumFill = 3;

    explicit GlowBarGeometry(QObject *parent = nullptr);

    [[nodiscard]] static double fillWidth(double fraction, double width);
    double fillWidth() const { return fillWidth(m_fraction, m_width); }

Q_SIGNALS:
    void inputsChanged();

private:
    double m_fraction = 0;
    double m_width = 0;
};

} // namespace zoradur
