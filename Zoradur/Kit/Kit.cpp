#include "Kit.h"

#include "AppIconCache.h"
#include "FocusInput.h"
#include "KitServices.h"
#include "SymbolCatalog.h"
#include "TipController.h"

#include <QLoggingCategory>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcKit, "zoradur.kit")

namespace zoradur {

Kit *Kit::create(QQmlEngine *qmlEngine, QJSEngine *)
{
    KitServices *services = KitServices::of(qmlEngine);
    if (!services) {
        qCCritical(lcKit) << "The engine has no kit services attached";
        return nullptr;
    }
    return new Kit(*services);
}

Kit::Kit(KitServices &services)
    : m_services(services)
    , m_glyphs([](QStringView name) { return SymbolCatalog::shipped().hasSystemSymbol(name); })
{ }

Kit::~Kit() = default;

TipController *Kit::tips() const
{
    return m_services.tips();
}

FocusInput *Kit::focusInput() const
{
    return m_services.focusInput();
}

AppIconCache *Kit::appIcons() const
{
    return m_services.appIcons();
}

QString Kit::glyphSymbol(const QString &name, double size, int weight)
{
    const SystemGlyphResolved resolved = m_glyphs.resolve(name, size, weight);
    return resolved.kind == SystemGlyphResolved::Kind::phosphor ? name : resolved.systemName;
}

} // namespace zoradur
