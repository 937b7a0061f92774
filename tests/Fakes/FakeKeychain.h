#pragma once

#include "Platform/Keychain.h"

#include <QHash>
#include <QStringList>

namespace zoradur::test {

// Passwords in memory by "service|account"; `failure` makes every call fail with that text.
// Completes at once and records every call.
class FakeKeychain final : public Keychain
{
public:
    void readPassword(const QString &service, const QString &account, QObject *,
                      PasswordDone done) const override
    {
        calls.append(QStringLiteral("read ") + service + u'|' + account);
        if (failure)
            return done(Error{*failure});
        const auto found = items.constFind(service + u'|' + account);
        done(found == items.cend() ? std::optional<QString>() : std::optional(*found));
    }
    void writePassword(const QString &service, const QString &account, const QString &password,
                       QObject *, Done done) override
    {
        calls.append(QStringLiteral("write ") + service + u'|' + account);
        if (failure)
            return done(Error{*failure});
        items.insert(service + u'|' + account, password);
        done({});
    }
    void deletePassword(const QString &service, const QString &account, QObject *,
                        Done done) override
    {
        calls.append(QStringLiteral("delete ") + service + u'|' + account);
        if (failure)
            return done(Error{*failure});
        items.remove(service + u'|' + account);
        done({});
    }

    QHash<QString, QString> items;
    std::optional<QString> failure;
    mutable QStringList calls;
};

} // namespace zoradur::test
