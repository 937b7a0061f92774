#pragma once

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// A small mark beside a segment's title: a coloured dot (quiet dots are paler and have no
// glow) or a spinner while work runs for that option.
struct SegmentBadge
{
    enum class Kind { none, dot, spinner };

    Kind kind = Kind::none;
    QColor color;
    bool quiet = false;

    // Two dots are equal when colour and quietness are; two spinners are equal; a dot never
    // equals a spinner.
    bool operator==(const SegmentBadge &other) const;

    double dotOpacity() const { return quiet ? 0.45 : 1.0; }
    double glowOpacity() const { return quiet ? 0.0 : 0.6; }
};

// One option of a ZoradurSegmented: its value (any value the caller compares by equality),
// its title, and optionally its own tint, badge and accessible title.
class SegmentOption : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant value MEMBER m_value NOTIFY changed)
    Q_PROPERTY(QString title MEMBER m_title NOTIFY changed)
    Q_PROPERTY(QColor tint MEMBER m_tint NOTIFY changed)
    Q_PROPERTY(Badge badge MEMBER m_badge NOTIFY changed)
    Q_PROPERTY(QColor badgeColor MEMBER m_badgeColor NOTIFY changed)
    Q_PROPERTY(bool quietBadge MEMBER m_quietBadge NOTIFY changed)
    Q_PROPERTY(QString accessibilityTitle MEMBER m_accessibilityTitle NOTIFY changed)
    Q_PROPERTY(double badgeDotOpacity READ badgeDotOpacity NOTIFY changed)
    Q_PROPERTY(double badgeGlowOpacity READ badgeGlowOpacity NOTIFY changed)

public:
    enum class Badge { None, Dot, Spinner };
    Q_ENUM(Badge)

    explicit SegmentOption(QObject *parent = nullptr);

    SegmentBadge badge() const;
    double badgeDotOpacity() const { return badge().dotOpacity(); }
    double badgeGlowOpacity() const { return badge().glowOpacity(); }

    // The segment's accessible label: its own when given, else its title.
    Q_INVOKABLE QString accessibleLabel() const;

    // For options a view model builds and keeps up to date; each tells `changed` when it
    // changes something.
    void setValue(const QVariant &value);
    void setTitle(const QString &title);
    void setTint(const QColor &tint);
    void setBadge(const SegmentBadge &badge);
    void setAccessibilityTitle(const QString &title);

Q_SIGNALS:
    void changed();

private:
    QVariant m_value;
    QString m_title;
    QColor m_tint;
    Badge m_badge = Badge::None;
    QColor m_badgeColor;
    bool m_quietBadge = false;
    QString m_accessibilityTitle;
};

} // namespace zoradur
