#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include <array>

class QQuickItem;

namespace zoradur {

// Values an item hands down to everything inside it, the way a surface tells nested views that
// they already sit on glass: `KitEnvironment.glassSurface: true` on a container, read by any item
// below it. An item that sets a value itself keeps it for its own subtree.
//
// The settings pieces read two more: `settingsInCard` (set by a settings group for its rows)
// and `settingsPlainRows` (rows without their symbol tiles).
//
// The accessibility settings start off: the Linux desktop gives Qt 6.4 no reduce-motion,
// reduce-transparency or increased-contrast setting to read, so they are what a subtree sets.
class KitEnvironment : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("KitEnvironment is only available as an attached property.")
    QML_ATTACHED(zoradur::KitEnvironment)
    Q_PROPERTY(bool glassSurface READ glassSurface WRITE setGlassSurface RESET resetGlassSurface
                   NOTIFY glassSurfaceChanged)
    Q_PROPERTY(bool findingCompact READ findingCompact WRITE setFindingCompact RESET
                   resetFindingCompact NOTIFY findingCompactChanged)
    Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion RESET resetReduceMotion
                   NOTIFY reduceMotionChanged)
    Q_PROPERTY(bool reduceTransparency READ reduceTransparency WRITE setReduceTransparency RESET
                   resetReduceTransparency NOTIFY reduceTransparencyChanged)
    Q_PROPERTY(bool increasedContrast READ increasedContrast WRITE setIncreasedContrast RESET
                   resetIncreasedContrast NOTIFY increasedContrastChanged)
    Q_PROPERTY(bool settingsInCard READ settingsInCard WRITE setSettingsInCard RESET
                   resetSettingsInCard NOTIFY settingsInCardChanged)
    Q_PROPERTY(bool settingsPlainRows READ settingsPlainRows WRITE setSettingsPlainRows RESET
                   resetSettingsPlainRows NOTIFY settingsPlainRowsChanged)

public:
    enum class Key {
        glassSurface,
        findingCompact,
        reduceMotion,
        reduceTransparency,
        increasedContrast,
        settingsInCard,
        settingsPlainRows
    };
    static constexpr int keyCount = 7;

    explicit KitEnvironment(QObject *attachee);
    static KitEnvironment *qmlAttachedProperties(QObject *object);

    bool value(Key key) const { return m_values[index(key)]; }
    void setValue(Key key, bool value);
    void resetValue(Key key);

    bool glassSurface() const { return value(Key::glassSurface); }
    void setGlassSurface(bool value) { setValue(Key::glassSurface, value); }
    void resetGlassSurface() { resetValue(Key::glassSurface); }
    bool findingCompact() const { return value(Key::findingCompact); }
    void setFindingCompact(bool value) { setValue(Key::findingCompact, value); }
    void resetFindingCompact() { resetValue(Key::findingCompact); }
    bool reduceMotion() const { return value(Key::reduceMotion); }
    void setReduceMotion(bool value) { setValue(Key::reduceMotion, value); }
    void resetReduceMotion() { resetValue(Key::reduceMotion); }
    bool reduceTransparency() const { return value(Key::reduceTransparency); }
    void setReduceTransparency(bool value) { setValue(Key::reduceTransparency, value); }
    void resetReduceTransparency() { resetValue(Key::reduceTransparency); }
    bool increasedContrast() const { return value(Key::increasedContrast); }
    void setIncreasedContrast(bool value) { setValue(Key::increasedContrast, value); }
    void resetIncreasedContrast() { resetValue(Key::increasedContrast); }
    bool settingsInCard() const { return value(Key::settingsInCard); }
    void setSettingsInCard(bool value) { setValue(Key::settingsInCard, value); }
    void resetSettingsInCard() { resetValue(Key::settingsInCard); }
    bool settingsPlainRows() const { return value(Key::settingsPlainRows); }
    void setSettingsPlainRows(bool value) { setValue(Key::settingsPlainRows, value); }
    void resetSettingsPlainRows() { resetValue(Key::settingsPlainRows); }

Q_SIGNALS:
    void glassSurfaceChanged();
    void findingCompactChanged();
    void reduceMotionChanged();
    void reduceTransparencyChanged();
    void increasedContrastChanged();
    void settingsInCardChanged();
    void settingsPlainRowsChanged();

private:
    static constexpr int index(Key key) { return static_cast<int>(key); }
    KitEnvironment *ancestor() const;
    void inheritAll();
    void inherit(Key key, bool value);
    void assign(Key key, bool value);
    static void propagate(QQuickItem *item, Key key, bool value);

    QPointer<QQuickItem> m_item;
    std::array<bool, keyCount> m_values{};
    std::array<bool, keyCount> m_explicit{};
};

} // namespace zoradur
