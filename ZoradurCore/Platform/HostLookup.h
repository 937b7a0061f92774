#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

class QObject;

namespace zoradur {

// The two name-service questions: which addresses a host name has (forward) and which name an
// address has (reverse). Neither blocks the caller: the answer comes later on the thread the
// lookup lives in (the main thread in the app), and never once `context`, an object of that
// thread, is gone. Neither fails: an unresolvable name gives no addresses, an address without
// a name (or a text that is no address) gives none.
class HostLookup
{
public:
    using ForwardAnswer = std::function<void(const QStringList &addresses)>;
    using ReverseAnswer = std::function<void(const std::optional<QString> &host)>;

    virtual ~HostLookup() = default;

    // Addresses in numeric form, in the resolver's order, each once.
    virtual void forward(const QString &host, QObject *context, ForwardAnswer answer) = 0;
    // The name exactly as the resolver gives it.
    virtual void reverse(const QString &address, QObject *context, ReverseAnswer answer) = 0;
};

} // namespace zoradur
