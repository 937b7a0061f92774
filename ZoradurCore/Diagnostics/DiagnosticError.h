#pragma once

#include <QString>

namespace zoradur {

// The failure of a diagnostic probe: a sentence the user can read.
struct DiagnosticError
{
    QString message;

    bool operator==(const DiagnosticError &) const = default;
};

} // namespace zoradur
