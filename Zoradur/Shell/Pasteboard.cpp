#include "Pasteboard.h"

#include <QClipboard>
#include <QGuiApplication>

namespace zoradur {

void ClipboardPasteboard::setText(const QString &text)
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setText(text);
}

} // namespace zoradur
