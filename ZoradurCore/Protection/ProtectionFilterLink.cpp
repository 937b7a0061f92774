#include "ProtectionFilterLink.h"

#include "Approvals/ApprovalCenter.h"

#include <QCoreApplication>
#include <QPointer>

namespace zoradur {

void ApprovalCenterProtectionLink::digest(QObject *context, DigestDone done)
{
    m_center.protectionDigest(
        [context = QPointer(context), done = std::move(done)](std::optional<QString> digest) {
            if (!context)
                return;
            if (digest)
                done(*digest);
            else
                done(Error{QCoreApplication::translate("ProtectionFilterLink",
                                                       "The filter did not answer.")});
        });
}

void ApprovalCenterProtectionLink::install(const QByteArray &index, QObject *context,
                                           InstallDone done)
{
    // A filter that did not answer counts as one that did not take the index.
    m_center.installProtection(
        index, [context = QPointer(context), done = std::move(done)](bool accepted) {
            if (context)
                done(accepted);
        });
}

} // namespace zoradur
