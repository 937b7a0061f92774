#include "ProtectionFilterLink.h"

#include "Ipc/FilterServiceClient.h"

namespace zoradur {

void FilterServiceProtectionLink::digest(QObject *context, DigestDone done)
{
    m_client.protectionDigest(context, std::move(done));
}

void FilterServiceProtectionLink::install(const QByteArray &index, QObject *context,
                                          InstallDone done)
{
    m_client.installProtection(index, context, std::move(done));
}

} // namespace zoradur
