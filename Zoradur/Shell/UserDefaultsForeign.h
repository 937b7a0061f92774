#pragma once

#include "Models/UserDefaults.h"

#include <QObject>
#include <QtQml/qqml.h>

namespace zoradur {

// The user defaults as the views name them, for view models that follow a default.
struct UserDefaultsForeign
{
    Q_GADGET
    QML_FOREIGN(zoradur::UserDefaults)
    QML_NAMED_ELEMENT(UserDefaults)
    QML_UNCREATABLE("Reached through Services.userDefaults")
};

} // namespace zoradur
