#include "ClipboardPasteboard.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

Result<void> ClipboardPasteboard::copyText(const QString &text)
{
    auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance());
    QClipboard *clipboard = application && QGuiApplication::platformName() != "offscreen"_L1
        ? QGuiApplication::clipboard()
        : nullptr;
    if (!clipboard)
        return Error{QCoreApplication::translate("Pasteboard",
                                                 "The clipboard isn’t available on this system.")};
    clipboard->clear();
    clipboard->setText(text);
    return {};
}

} // namespace zoradur
