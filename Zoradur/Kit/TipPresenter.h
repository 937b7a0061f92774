#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

#include <memory>

class QQmlEngine;
class QQuickWindow;

namespace zoradur {

class TipController;

// Puts the tip controller's tip on screen for one engine: one tip window, made on the first
// tip from the kit's TipWindow.qml and reused, placed beside the pointer within the screen.
class TipPresenter : public QObject
{
    Q_OBJECT

public:
    TipPresenter(TipController &tips, QQmlEngine &engine);
    ~TipPresenter() override;

    QQuickWindow *window() const { return m_window.get(); }

private:
    void show(const QString &text);
    void hide();

    QQmlEngine &m_engine;
    std::unique_ptr<QQuickWindow> m_window;
};

} // namespace zoradur
