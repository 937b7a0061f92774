#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace zoradur {

class FilterServiceClient;

// What the app asks of the filter about the Protection index: the digest of the index the
// filter enforces ("" for none) and installing a new one. Completions run later on the
// calling thread, once, unless `context` is gone first.
class ProtectionFilterLink
{
public:
    using DigestDone = std::function<void(Result<QString>)>;
    using InstallDone = std::function<void(Result<bool>)>;

    virtual ~ProtectionFilterLink() = default;
    virtual void digest(QObject *context, DigestDone done) = 0;
    virtual void install(const QByteArray &index, QObject *context, InstallDone done) = 0;
};

// The link over the filter's event service.
class FilterServiceProtectionLink final : public ProtectionFilterLink
{
public:
    // `client` must outlive the link.
    explicit FilterServiceProtectionLink(const FilterServiceClient &client)
        : m_client(client)
    { }

    void digest(QObject *context, DigestDone done) override;
    void install(const QByteArray &index, QObject *context, InstallDone done) override;

private:
    const FilterServiceClient &m_client;
};

} // namespace zoradur
