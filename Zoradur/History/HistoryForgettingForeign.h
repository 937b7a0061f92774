#pragma once

#include "FilterControl/HistoryForgetting.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The core's history eraser as the views name it; they reach the app's one through Services.
struct HistoryForgettingForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::HistoryForgetting)
    QML_NAMED_ELEMENT(HistoryForgetting)
    QML_UNCREATABLE("Reached through Services.historyForgetting")
};

} // namespace zoradur
