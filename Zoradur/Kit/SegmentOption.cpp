#include "SegmentOption.h"

#include "Theme.h"

namespace zoradur {

bool SegmentBadge::operator==(const SegmentBadge &other) const
{
    if (kind != other.kind)
        return false;
    if (kind == Kind::dot)
        return color == other.color && quiet == other.quiet;
    return true;
}

SegmentOption::SegmentOption(QObject *parent)
    : QObject(parent)
    , m_tint(Theme::accent())
    , m_badgeColor(Theme::accent())
{ }

SegmentBadge SegmentOption::badge() const
{
    switch (m_badge) {
    case Badge::None:
        return {};
    case Badge::Dot:
        return {SegmentBadge::Kind::dot, m_badgeColor, m_quietBadge};
    case Badge::Spinner:
        return {SegmentBadge::Kind::spinner, {}, false};
    }
    return {};
}

QString SegmentOption::accessibleLabel() const
{
    return m_accessibilityTitle.isEmpty() ? m_title : m_accessibilityTitle;
}

namespace {

template<typename T>
bool assign(T &field, const T &value)
{
    if (field == value)
        return false;
    field = value;
    return true;
}

} // namespace

void SegmentOption::setValue(const QVariant &value)
{
    if (assign(m_value, value))
        Q_EMIT changed();
}

void SegmentOption::setTitle(const QString &title)
{
    if (assign(m_title, title))
        Q_EMIT changed();
}

void SegmentOption::setTint(const QColor &tint)
{
    if (assign(m_tint, tint))
        Q_EMIT changed();
}

void SegmentOption::setBadge(const SegmentBadge &badge)
{
    if (badge == this->badge())
        return;
    switch (badge.kind) {
    case SegmentBadge::Kind::none:
        m_badge = Badge::None;
        break;
    case SegmentBadge::Kind::dot:
        m_badge = Badge::Dot;
        m_badgeColor = badge.color;
        m_quietBadge = badge.quiet;
        break;
    case SegmentBadge::Kind::spinner:
        m_badge = Badge::Spinner;
        break;
    }
    Q_EMIT changed();
}

void SegmentOption::setAccessibilityTitle(const QString &title)
{
    if (assign(m_accessibilityTitle, title))
        Q_EMIT changed();
}

} // namespace zoradur
