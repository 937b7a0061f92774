#pragma once

#include <QCoreApplication>
#include <QString>

namespace zoradur {

// The system refused a Wi-Fi scan because another one runs.
struct WiFiScanBusy
{
    static QString message()
    {
        return QCoreApplication::translate(
            "WiFiScanBusy", "The system is busy with another Wi-Fi scan. Try again in a moment.");
    }

    bool operator==(const WiFiScanBusy &) const = default;
};

} // namespace zoradur
