#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

namespace zoradur {

class TipController;

// Gives any item a hover tip: `HoverTip.text: qsTr("Clear search")`. The text, already
// localized, is shown by the shared tip window after the pointer rests on the item, and is
// also the item's accessible description. An empty text shows no tip.
class HoverTip : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("HoverTip is only available as an attached property.")
    QML_ATTACHED(zoradur::HoverTip)
    Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)

public:
    explicit HoverTip(QObject *attachee);
    ~HoverTip() override;
    static HoverTip *qmlAttachedProperties(QObject *object);

    QString text() const { return m_text; }
    void setText(const QString &text);

    // Hover began or ended over the item.
    void hoverChanged(bool hovering);

Q_SIGNALS:
    void textChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    TipController *controller();
    void dismissOwnRequest();

    QPointer<QQuickItem> m_item;
    QPointer<TipController> m_controller;
    QString m_text;
    QUuid m_request;
    bool m_watching = false;
};

} // namespace zoradur
