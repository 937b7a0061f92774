#pragma once

#include "Models/Result.h"

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace zoradur {

class ApprovalCenter;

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

// The link through the approval center, which keeps the health of the filter's link.
class ApprovalCenterProtectionLink final : public ProtectionFilterLink
{
public:
    // `center` must outlive the link.
    explicit ApprovalCenterProtectionLink(ApprovalCenter &center)
        : m_center(center)
    { }

    void digest(QObject *context, DigestDone done) override;
    void install(const QByteArray &index, QObject *context, InstallDone done) override;

private:
    ApprovalCenter &m_center;
};

} // namespace zoradur
