#pragma once

#include "Platform/Keychain.h"

namespace zoradur {

// The desktop's Secret Service (through QtKeychain), with no plain-text fallback: where no
// secret store runs, every call fails with the store's own reason.
class SecretServiceKeychain final : public Keychain
{
public:
    void readPassword(const QString &service, const QString &account, QObject *context,
                      PasswordDone done) const override;
    void writePassword(const QString &service, const QString &account, const QString &password,
                       QObject *context, Done done) override;
    void deletePassword(const QString &service, const QString &account, QObject *context,
                        Done done) override;
};

} // namespace zoradur
