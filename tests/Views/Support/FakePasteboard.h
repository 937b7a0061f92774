#pragma once

#include "Shell/Pasteboard.h"

#include <QStringList>

namespace zoradur::test {

// Keeps what was copied, or fails as a machine without a clipboard does.
class FakePasteboard final : public Pasteboard
{
public:
    Result<void> copyText(const QString &text) override
    {
        if (!available)
            return Result<void>::failure(QStringLiteral("No clipboard here."));
        copied.append(text);
        return {};
    }

    bool available = true;
    QStringList copied;
};

} // namespace zoradur::test
