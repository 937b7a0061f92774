#pragma once

#include "Platform/AppBundles.h"

#include <QHash>
#include <QStringList>

namespace zoradur::test {

// Bundle identifiers by bundle path and applications by bundle identifier, as listed;
// records every question.
class FakeAppBundles final : public AppBundles
{
public:
    std::optional<QString> bundleIdentifier(const QString &bundlePath) const override;
    std::optional<QString> applicationPath(const QString &bundleIdentifier) const override;

    QHash<QString, QString> identifiers;
    QHash<QString, QString> applications;
    mutable QStringList identifierRequests;
    mutable QStringList applicationRequests;
};

} // namespace zoradur::test
