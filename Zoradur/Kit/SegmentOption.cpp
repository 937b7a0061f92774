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

} // namespace zoradur
