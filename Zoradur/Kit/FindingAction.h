#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// One button of a finding: `FindingAction { title: qsTr("Turn on"); onPerform: store.fix() }`.
class FindingAction : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QString help MEMBER m_help NOTIFY changed)
    Q_PROPERTY(bool busy MEMBER m_busy NOTIFY changed)
    Q_PROPERTY(bool disabled MEMBER m_disabled NOTIFY changed)
    Q_PROPERTY(QColor tint MEMBER m_tint NOTIFY changed)

public:
    explicit FindingAction(QObject *parent = nullptr);

Q_SIGNALS:
    void changed();
    void perform();

private:
    QString m_title;
    QString m_help;
    bool m_busy = false;
    bool m_disabled = false;
    QColor m_tint;
};

} // namespace zoradur
