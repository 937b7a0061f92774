#pragma once

#include "Models/Result.h"

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The desktop's clipboard, as the views copy texts to it. Copying where there is no clipboard
// (no display) fails with a sentence rather than doing nothing. Tests hand a fake that keeps
// what was copied.
class Pasteboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.pasteboard")

public:
    using QObject::QObject;

    // Replaces whatever the clipboard held with the plain text.
    [[nodiscard]] virtual Result<void> copyText(const QString &text) = 0;
};

// The clipboard of the application's display, through Qt.
class ClipboardPasteboard final : public Pasteboard
{
    Q_OBJECT

public:
    using Pasteboard::Pasteboard;

    Result<void> copyText(const QString &text) override;
};

} // namespace zoradur
