#include "Pasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Result<void> ClipboardPasteboard::copyText(const QString &text)
{
    // Without a display the clipboard would live and die inside this process only.
    const QString platform = QGuiApplication::platformName();
    QClipboard *clipboard = qobject_cast<QGuiApplication *>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
    if (!clipboard || platform == u"offscreen" || platform == u"minimal")
        return Result<void>::failure(QCoreApplication::translate(
            "Pasteboard", "Copying isn’t available without a desktop session."));
    clipboard->clear();
    clipboard->setText(text);
    return {};
}

} // namespace zoradur
