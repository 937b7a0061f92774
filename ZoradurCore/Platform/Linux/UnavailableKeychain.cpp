#include "UnavailableKeychain.h"

#include <QCoreApplication>
#include <QTimer>

namespace zoradur {

QString UnavailableKeychain::reason()
{
    return QCoreApplication::translate("UnavailableKeychain",
                                       "No keychain is available on this system.");
}

void UnavailableKeychain::readPassword(const QString &, const QString &, QObject *context,
                                       PasswordDone done) const
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(Error{reason()}); });
}

void UnavailableKeychain::writePassword(const QString &, const QString &, const QString &,
                                        QObject *context, Done done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(Error{reason()}); });
}

void UnavailableKeychain::deletePassword(const QString &, const QString &, QObject *context,
                                         Done done)
{
    QTimer::singleShot(0, context, [done = std::move(done)] { done(Error{reason()}); });
}

} // namespace zoradur
