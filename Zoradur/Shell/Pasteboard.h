#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

namespace zoradur {

// The desktop's clipboard as the views copy to it: plain text only, replacing what was there.
class Pasteboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Reached through Services.pasteboard")

public:
    using QObject::QObject;
    virtual void setText(const QString &text) = 0;
};

// The clipboard of the running application's desktop session.
class ClipboardPasteboard final : public Pasteboard
{
    Q_OBJECT

public:
    using Pasteboard::Pasteboard;
    void setText(const QString &text) override;
};

} // namespace zoradur
