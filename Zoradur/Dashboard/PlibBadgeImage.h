#pragma once

#include "Shell/MenuBarStatusImage.h"

#include <QColor>
#include <QQuickPaintedItem>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The mascot picture of the menu-bar item, without readings, drawn in a tint inside a view:
// the face for the connection's state (given by its raw value), or the padlock variant while
// the kill switch blocks.
class PlibBadgeImage : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString state READ state WRITE setState NOTIFY changed)
    Q_PROPERTY(bool blocked READ blocked WRITE setBlocked NOTIFY changed)
    Q_PROPERTY(QColor tint READ tint WRITE setTint NOTIFY changed)

public:
    explicit PlibBadgeImage(QQuickItem *parent = nullptr);

    QString state() const { return m_state; }
    void setState(const QString &state);
    bool blocked() const { return m_blocked; }
    void setBlocked(bool blocked);
    QColor tint() const { return m_tint; }
    void setTint(const QColor &tint);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void changed();

private:
    QString m_state;
    bool m_blocked = false;
    QColor m_tint;
    MenuBarStatusImages m_images;
};

} // namespace zoradur
