#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <cmath>
#include <limits>

namespace zoradur {

// One column of a ZoradurTable: its title (shown upper case), a fixed width or none (NaN) for a
// flexible column that shares the space left, and where cells sit in it.
class ZoradurColumn : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(double width MEMBER m_width NOTIFY changed)
    Q_PROPERTY(Qt::Alignment alignment MEMBER m_alignment NOTIFY changed)

public:
    explicit ZoradurColumn(QObject *parent = nullptr)
        : QObject(parent)
    { }

    QString title() const { return m_title; }
    double width() const { return m_width; }
    bool isFlexible() const { return !std::isfinite(m_width); }
    Qt::Alignment alignment() const { return m_alignment; }

Q_SIGNALS:
    void changed();

private:
    QString m_title;
    double m_width = std::numeric_limits<double>::quiet_NaN();
    Qt::Alignment m_alignment = Qt::AlignLeft | Qt::AlignVCenter;
};

} // namespace zoradur
