#include "FindingAction.h"

#include "Theme.h"

namespace zoradur {

FindingAction::FindingAction(QObject *parent)
    : QObject(parent)
    , m_tint(Theme::accent())
{ }

} // namespace zoradur
