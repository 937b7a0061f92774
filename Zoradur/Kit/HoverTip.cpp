#include "HoverTip.h"

#include "KitServices.h"
#include "TipController.h"

#include <QEvent>
#include <QQmlProperty>
#include <QQuickItem>
#include <QtQml/qqml.h>
#include <QtQml/qqmlcontext.h>
#include <QtQml/qqmlengine.h>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

HoverTip::HoverTip(QObject *attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem *>(attachee))
{ }

HoverTip::~HoverTip()
{
    dismissOwnRequest();
}

HoverTip *HoverTip::qmlAttachedProperties(QObject *object)
{
    return new HoverTip(object);
}

void HoverTip::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    if (m_item && !m_watching) {
        m_watching = true;
        m_item->setAcceptHoverEvents(true);
        m_item->installEventFilter(this);
        connect(m_item, &QQuickItem::visibleChanged, this, [this] {
            if (m_item && !m_item->isVisible())
                dismissOwnRequest();
        });
    }
    // The tip is the item's accessible description as well, so the explanation also reaches
    // people who use a screen reader.
    if (m_item) {
        QQmlProperty description(m_item, u"Accessible.description"_s, qmlContext(m_item));
        if (description.isValid())
            description.write(m_text);
    }
    Q_EMIT textChanged();
}

void HoverTip::hoverChanged(bool hovering)
{
    TipController *tips = controller();
    if (!tips)
        return;
    if (hovering && !m_text.isEmpty())
        m_request = tips->schedule(m_text);
    else
        dismissOwnRequest();
}

bool HoverTip::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_item) {
        if (event->type() == QEvent::HoverEnter)
            hoverChanged(true);
        else if (event->type() == QEvent::HoverLeave)
            hoverChanged(false);
    }
    return QObject::eventFilter(watched, event);
}

TipController *HoverTip::controller()
{
    if (m_controller)
        return m_controller;
    const QQmlEngine *engine = m_item ? qmlEngine(m_item) : nullptr;
    KitServices *services = engine ? KitServices::of(engine) : nullptr;
    m_controller = services ? services->tips() : nullptr;
    return m_controller;
}

void HoverTip::dismissOwnRequest()
{
    if (m_request.isNull())
        return;
    if (m_controller)
        m_controller->dismiss(m_request);
    m_request = QUuid();
}

} // namespace zoradur
