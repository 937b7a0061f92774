#pragma once

#include "Platform/SystemExtensions.h"

#include <algorithm>

namespace zoradur::test {

// Records the requests; the test answers them with the signals.
class FakeSystemExtensions final : public SystemExtensions
{
    Q_OBJECT

public:
    enum class Kind { activation, deactivation, properties };
    struct Request
    {
        Kind kind;
        QString identifier;
        QUuid id;
    };

    using SystemExtensions::SystemExtensions;

    bool filterAvailable() const override { return available; }
    std::optional<QString> unavailableReason() const override { return reason; }
    std::optional<QString> localExtensionVersion() const override { return localVersion; }

    QUuid activate(const QString &identifier) override
    {
        return record(Kind::activation, identifier);
    }
    QUuid deactivate(const QString &identifier) override
    {
        return record(Kind::deactivation, identifier);
    }
    QUuid properties(const QString &identifier) override
    {
        return record(Kind::properties, identifier);
    }

    // The latest request of a kind; a null id when none was made.
    QUuid last(Kind kind) const
    {
        for (auto it = requests.crbegin(); it != requests.crend(); ++it) {
            if (it->kind == kind)
                return it->id;
        }
        return {};
    }
    int count(Kind kind) const
    {
        return int(std::count_if(requests.begin(), requests.end(),
                                 [kind](const Request &r) { return r.kind == kind; }));
    }

    void approvalNeeded(const QUuid &id) { Q_EMIT needsUserApproval(id); }
    void finish(const QUuid &id, RequestResult result = RequestResult::completed)
    {
        Q_EMIT finished(id, result);
    }
    void fail(const QUuid &id, FilterError error) { Q_EMIT failed(id, error); }
    void answerProperties(const QUuid &id, const QList<Properties> &found)
    {
        Q_EMIT foundProperties(id, found);
    }

    bool available = true;
    std::optional<QString> reason;
    std::optional<QString> localVersion = QStringLiteral("2");
    QList<Request> requests;

private:
    QUuid record(Kind kind, const QString &identifier)
    {
        const QUuid id = QUuid::createUuid();
        requests.append({kind, identifier, id});
        return id;
    }
};

} // namespace zoradur::test
