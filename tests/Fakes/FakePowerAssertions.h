#pragma once

#include "Platform/PowerAssertions.h"

#include <QList>
#include <QString>

#include <memory>

namespace zoradur::test {

// Grants what the test allows (the system's hold and the display's, each on its own) and logs
// every grant given and given back, in order: "take Zoradur: x", "give back Zoradur: x".
class FakePowerAssertions final : public PowerAssertions
{
public:
    std::unique_ptr<SleepAssertion> create(const QString &reason, bool display) override
    {
        requests.append({reason, display});
        QList<SleepAssertion::Grant> grants;
        const auto grant = [&](const QString &kind) {
            log.append(QStringLiteral("take ") + kind + reason);
            grants.append([this, kind, reason] { log.append(QStringLiteral("give back ") + kind + reason); });
        };
        if (display && grantsDisplay)
            grant(QStringLiteral("display "));
        if (grantsSystem)
            grant(QString());
        if (grants.isEmpty())
            return nullptr;
        return std::make_unique<SleepAssertion>(std::move(grants));
    }

    // Held now: taken and not given back.
    qsizetype held() const
    {
        qsizetype count = 0;
        for (const QString &line : log)
            count += line.startsWith(QStringLiteral("take ")) ? 1 : -1;
        return count;
    }

    struct Request
    {
        QString reason;
        bool display = false;
        bool operator==(const Request &) const = default;
    };

    bool grantsSystem = true;
    bool grantsDisplay = true;
    QList<Request> requests;
    QStringList log;
};

} // namespace zoradur::test
