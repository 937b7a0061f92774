#pragma once

#include "Models/Result.h"

#include <QString>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// Generic passwords kept by the system's secret store, by service and account. Secrets
// never go anywhere else: without a secret store every call fails with the store's reason.
// Completions run later on the calling thread, once, unless `context` is gone first.
class Keychain
{
public:
    using PasswordDone = std::function<void(Result<std::optional<QString>>)>;
    using Done = std::function<void(Result<void>)>;

    virtual ~Keychain() = default;
    // None when no such item is stored.
    virtual void readPassword(const QString &service, const QString &account, QObject *context,
                              PasswordDone done) const = 0;
    virtual void writePassword(const QString &service, const QString &account,
                               const QString &password, QObject *context, Done done) = 0;
    // Removing an item that is not there is no error.
    virtual void deletePassword(const QString &service, const QString &account, QObject *context,
                                Done done) = 0;
};

} // namespace zoradur
