#include "Kit.h"

#include "AppIconCache.h"
#include "FocusInput.h"
#include "KitServices.h"
#include "SymbolCatalog.h"
#include "Theme.h"
#include "TipController.h"
#include "TipPlacement.h"

#include <QCursor>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickWindow>
#include <QScreen>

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
    return new Kit(*services, *qmlEngine);
}

Kit::Kit(KitServices &services, QQmlEngine &engine)
    : m_services(services)
    , m_engine(engine)
    , m_glyphs([](QStringView name) { return SymbolCatalog::shipped().hasSystemSymbol(name); })
{
    connect(services.tips(), &TipController::showRequested, this, &Kit::showTip);
    connect(services.tips(), &TipController::hidden, this, &Kit::hideTip);
}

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

void Kit::showTip(const QString &text)
{
    if (!m_tipWindow) {
        QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Zoradur/Kit/TipWindow.qml"_s));
        QObject *created = component.create();
        m_tipWindow.reset(qobject_cast<QQuickWindow *>(created));
        if (!m_tipWindow) {
            qCWarning(lcKit) << "The tip window could not be made:" << component.errorString();
            delete created;
            return;
        }
    }
    const double measured = QFontMetricsF(Theme::makeFont(11)).horizontalAdvance(text);
    m_tipWindow->setProperty("text", text);
    m_tipWindow->setProperty("textWidth", TipPlacement::textWidth(measured));

    // The placement is exact where the window system lets an application place its windows
    // (X11); a Wayland compositor places the tip itself.
    const QPoint pointer = QCursor::pos();
    QRectF frame;
    if (const QScreen *screen = QGuiApplication::screenAt(pointer))
        frame = screen->availableGeometry();
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        frame = primary->availableGeometry();
    const QPointF origin =
        TipPlacement::origin(pointer, frame, QSizeF(m_tipWindow->width(), m_tipWindow->height()));
    m_tipWindow->setPosition(origin.toPoint());
    m_tipWindow->show();
}

void Kit::hideTip()
{
    if (m_tipWindow)
        m_tipWindow->hide();
}

} // namespace zoradur
