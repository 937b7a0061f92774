#pragma once

#include "FocusVisibility.h"

#include <QObject>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The application-wide input mode that decides whether kit controls draw their focus ring.
// It watches every key and mouse press of the application and never consumes one.
class FocusInput : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The focus input belongs to the kit's services.")
    Q_PROPERTY(bool keyboard READ keyboard NOTIFY keyboardChanged)

public:
    explicit FocusInput(QObject *parent = nullptr);
    ~FocusInput() override;

    bool keyboard() const { return m_visibility.keyboard; }
    void note(const FocusVisibility::Input &input);

Q_SIGNALS:
    void keyboardChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    FocusVisibility m_visibility;
};

} // namespace zoradur
