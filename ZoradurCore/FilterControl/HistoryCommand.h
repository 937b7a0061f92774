#pragma once

#include "FilterControl/HistoryAction.h"
#include "Models/Result.h"

#include <QStringList>

namespace zoradur {

// The command line's `history` verb: forget one site or clear a recent period.
struct HistoryCommand
{
    HistoryAction action;
    // "--json" was given.
    bool json = false;

    bool operator==(const HistoryCommand &) const = default;

    static const QString &usage();

    // Reads the words after `history`. Fails with the complete text to show.
    [[nodiscard]] static Result<HistoryCommand> parse(QStringList arguments);
};

} // namespace zoradur
