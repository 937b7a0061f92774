#pragma once

#include "Kit/AppIconSource.h"

#include <QHash>
#include <QStringList>

namespace zoradur::test {

// Icons and application paths from tables the test fills; every lookup is recorded.
class FakeAppIconSource final : public AppIconSource
{
public:
    QImage iconForPath(const QString &path) override;
    std::optional<QString> applicationPath(const QString &identifier) override;

    QHash<QString, QString> applications;
    QStringList iconLookups;
    QStringList pathLookups;
};

} // namespace zoradur::test
