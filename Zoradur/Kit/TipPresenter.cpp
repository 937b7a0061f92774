#include "TipPresenter.h"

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

Q_DECLARE_LOGGING_CATEGORY(lcKit)

namespace zoradur {

TipPresenter::TipPresenter(TipController &tips, QQmlEngine &engine)
    : QObject(&engine)
    , m_engine(engine)
{
    connect(&tips, &TipController::showRequested, this, &TipPresenter::show);
    connect(&tips, &TipController::hidden, this, &TipPresenter::hide);
}

TipPresenter::~TipPresenter() = default;

void TipPresenter::show(const QString &text)
{
    if (!m_window) {
        QQmlComponent component(&m_engine, QUrl(u"qrc:/qt/qml/Zoradur/Kit/TipWindow.qml"_s));
        QObject *created = component.create();
        m_window.reset(qobject_cast<QQuickWindow *>(created));
        if (!m_window) {
            qCWarning(lcKit) << "The tip window could not be made:" << component.errorString();
            delete created;
            return;
        }
    }
    const double measured = QFontMetricsF(Theme::makeFont(11)).horizontalAdvance(text);
    m_window->setProperty("text", text);
    m_window->setProperty("textWidth", TipPlacement::textWidth(measured));

    // The placement is exact where the window system lets an application place its windows
    // (X11); a Wayland compositor places the tip itself.
    const QPoint pointer = QCursor::pos();
    QRectF frame;
    if (const QScreen *screen = QGuiApplication::screenAt(pointer))
        frame = screen->availableGeometry();
    else if (const QScreen *primary = QGuiApplication::primaryScreen())
        frame = primary->availableGeometry();
    const QPointF origin =
        TipPlacement::origin(pointer, frame, QSizeF(m_window->width(), m_window->height()));
    m_window->setPosition(origin.toPoint());
    m_window->show();
}

void TipPresenter::hide()
{
    if (m_window)
        m_window->hide();
}

} // namespace zoradur
