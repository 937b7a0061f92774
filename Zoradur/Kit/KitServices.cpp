#include "KitServices.h"

#include "AppIconCache.h"
#include "FocusInput.h"
#include "TipController.h"
#include "TipPresenter.h"

#include <QQmlEngine>

namespace zoradur {

namespace {
constexpr char engineProperty[] = "zoradurKitServices";
}

KitServices::KitServices(const Clock &clock, AppIconSource &iconSource, QObject *parent)
    : QObject(parent)
    , m_tips(new TipController(clock, this))
    , m_focusInput(new FocusInput(this))
    , m_appIcons(new AppIconCache(iconSource, this))
{ }

KitServices::~KitServices() = default;

void KitServices::attach(QQmlEngine &engine)
{
    engine.setProperty(engineProperty, QVariant::fromValue<QObject *>(this));
    // The engine owns its presenter: the tip window is made from the engine's kit module.
    new TipPresenter(*m_tips, engine);
}

KitServices *KitServices::of(const QQmlEngine *engine)
{
    return engine ? qobject_cast<KitServices *>(engine->property(engineProperty).value<QObject *>())
                  : nullptr;
}

} // namespace zoradur
