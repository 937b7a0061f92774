#pragma once

#include "Platform/Keychain.h"

namespace zoradur {

// No secret store is available to this build: every call fails with that reason, and the
// features that need a stored secret show themselves unavailable.
class UnavailableKeychain final : public Keychain
{
public:
    static QString reason(); // translated

    void readPassword(const QString &service, const QString &account, QObject *context,
                      PasswordDone done) const override;
    void writePassword(const QString &service, const QString &account, const QString &password,
                       QObject *context, Done done) override;
    void deletePassword(const QString &service, const QString &account, QObject *context,
                        Done done) override;
};

} // namespace zoradur
