#pragma once

#include "Platform/DisplayNames.h"

#include <QHash>
#include <QMutex>
#include <QStringList>

namespace zoradur::test {

// Answers the name listed for a path, else the path's last component; records every
// question (from any thread).
class FakeDisplayNames final : public DisplayNames
{
public:
    QString displayName(const QString &path) const override;
    QStringList requests() const;

    QHash<QString, QString> names;

private:
    mutable QMutex m_lock;
    mutable QStringList m_requests;
};

} // namespace zoradur::test
