#pragma once

#include "Platform/AppBundles.h"

#include <QHash>
#include <QStringList>

namespace zoradur::test {

// Bundle identifiers by bundle path and owning applications by executable, as listed;
// records every question.
class FakeAppBundles final : public AppBundles
{
public:
    std::optional<QString> bundleIdentifier(const QString &bundlePath) const override;
    std::optional<QString> ownerApplicationPath(const QString &executable) const override;

    QHash<QString, QString> identifiers;
    QHash<QString, QString> owners;
    mutable QStringList identifierRequests;
    mutable QStringList ownerRequests;
};

} // namespace zoradur::test
