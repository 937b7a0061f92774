#pragma once

#include "Platform/Pasteboard.h"

#include <QStringList>

#include <optional>

namespace zoradur::test {

// Keeps every copied text; `failure` makes copying fail with that text.
class FakePasteboard final : public Pasteboard
{
public:
    Result<void> copyText(const QString &text) override
    {
        if (failure)
            return Error{*failure};
        copied.append(text);
        return {};
    }

    QStringList copied;
    std::optional<QString> failure;
};

} // namespace zoradur::test
