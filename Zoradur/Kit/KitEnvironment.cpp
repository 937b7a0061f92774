#include "KitEnvironment.h"

#include <QQuickItem>
#include <QtQml/qqml.h>

namespace zoradur {

KitEnvironment::KitEnvironment(QObject *attachee)
    : QObject(attachee)
    , m_item(qobject_cast<QQuickItem *>(attachee))
{
    if (m_item) {
        connect(m_item, &QQuickItem::parentChanged, this, &KitEnvironment::inheritAll);
        inheritAll();
    }
}

KitEnvironment *KitEnvironment::qmlAttachedProperties(QObject *object)
{
    return new KitEnvironment(object);
}

KitEnvironment *KitEnvironment::ancestor() const
{
    for (QQuickItem *item = m_item ? m_item->parentItem() : nullptr; item;
         item = item->parentItem()) {
        if (auto *found = qobject_cast<KitEnvironment *>(
                qmlAttachedPropertiesObject<KitEnvironment>(item, false)))
            return found;
    }
    return nullptr;
}

void KitEnvironment::inheritAll()
{
    const KitEnvironment *above = ancestor();
    for (int i = 0; i < keyCount; ++i)
        inherit(static_cast<Key>(i), above ? above->m_values[i] : false);
}

void KitEnvironment::setValue(Key key, bool value)
{
    m_explicit[index(key)] = true;
    assign(key, value);
}

void KitEnvironment::resetValue(Key key)
{
    m_explicit[index(key)] = false;
    const KitEnvironment *above = ancestor();
    assign(key, above ? above->m_values[index(key)] : false);
}

void KitEnvironment::inherit(Key key, bool value)
{
    if (!m_explicit[index(key)])
        assign(key, value);
}

void KitEnvironment::assign(Key key, bool value)
{
    if (m_values[index(key)] == value)
        return;
    m_values[index(key)] = value;
    switch (key) {
    case Key::glassSurface:
        Q_EMIT glassSurfaceChanged();
        break;
    case Key::findingCompact:
        Q_EMIT findingCompactChanged();
        break;
    case Key::reduceMotion:
        Q_EMIT reduceMotionChanged();
        break;
    case Key::reduceTransparency:
        Q_EMIT reduceTransparencyChanged();
        break;
    case Key::increasedContrast:
        Q_EMIT increasedContrastChanged();
        break;
    case Key::settingsInCard:
        Q_EMIT settingsInCardChanged();
        break;
    case Key::settingsPlainRows:
        Q_EMIT settingsPlainRowsChanged();
        break;
    }
    if (m_item) {
        const QList<QQuickItem *> children = m_item->childItems();
        for (QQuickItem *child : children)
            propagate(child, key, value);
    }
}

// Items without an environment of their own pass the value on to their children, so a reader
// deep inside plain containers still sees it.
void KitEnvironment::propagate(QQuickItem *item, Key key, bool value)
{
    if (auto *environment = qobject_cast<KitEnvironment *>(
            qmlAttachedPropertiesObject<KitEnvironment>(item, false))) {
        environment->inherit(key, value);
        return;
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        propagate(child, key, value);
}

} // namespace zoradur
