#include "FocusInput.h"

#include <QCoreApplication>
#include <QKeyEvent>

namespace zoradur {

FocusInput::FocusInput(QObject *parent)
    : QObject(parent)
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->installEventFilter(this);
}

FocusInput::~FocusInput()
{
    if (QCoreApplication *application = QCoreApplication::instance())
        application->removeEventFilter(this);
}

void FocusInput::note(const FocusVisibility::Input &input)
{
    const bool before = m_visibility.keyboard;
    m_visibility.note(input);
    if (m_visibility.keyboard != before)
        Q_EMIT keyboardChanged();
}

bool FocusInput::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Linux switches windows and applications with Alt-, Control- or Super-Tab.
        const bool command =
            key->modifiers().testAnyFlags(Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
        note(FocusVisibility::Input::keyPress(key->key(), command));
        break;
    }
    case QEvent::MouseButtonPress:
        note(FocusVisibility::Input::pointer());
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace zoradur
