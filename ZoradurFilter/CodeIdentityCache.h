#pragma once

#include "SocketFlow.h"

#include "FilterModel/CodeIdentity.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <mutex>
#include <optional>
#include <utility>

namespace zoradur {

class Clock;
class GuestCodeSigning;

// The code behind flows' audit tokens and what their signatures prove, each answer kept per
// token: the filter asks for every flow, and signature checks are slow. Every cache is
// emptied whole when it passes its bound. The checks run outside the lock, so two threads
// may check one token at once; the later answer stays. Safe from any thread.
class CodeIdentityCache
{
public:
    // What a pending approval shows about the code.
    struct SigningDetails
    {
        std::optional<QString> path;
        std::optional<QString> signer;
        bool valid = false;

        bool operator==(const SigningDetails &) const = default;
    };

    // The signing identifiers of processes that are never filtered: this product's app,
    // command-line tool and updater, and the system's resolver and certificate-trust daemons.
    static const QStringList &exemptIdentifiers();
    // The updater's downloader service, as its signature names it.
    static constexpr char16_t updaterDownloader[] = u"org.sparkle-project.Downloader";

    // The collaborators must outlive the cache.
    CodeIdentityCache(const GuestCodeSigning &signing, const Clock &clock);

    // A lookup that failed is not repeated for 10 seconds.
    [[nodiscard]] std::optional<CodeIdentity> cached(const QByteArray &token);
    [[nodiscard]] bool isExempt(const CodeIdentity &identity, const QByteArray &token);
    [[nodiscard]] bool isAppleSigned(const QByteArray &token);
    // The claimed team when the running code proves it. The first answer for a token stays,
    // whatever team is claimed later.
    [[nodiscard]] std::optional<QString> verifiedTeam(const std::optional<QString> &claimed,
                                                      const QByteArray &token);
    // (process's identifier, app's identifier) when another program opened the flow for the
    // app.
    [[nodiscard]] std::optional<std::pair<QString, QString>> delegation(const SocketFlow &flow);
    [[nodiscard]] std::optional<QString> appName(const QByteArray &token);
    [[nodiscard]] SigningDetails signingDetails(const QByteArray &token);

    // The requirement texts, as the system checks them; none when the system refuses one.
    const std::optional<QString> &exemptionRequirement() const { return m_exemptionRequirement; }

private:
    template<typename Value>
    static void store(QHash<QByteArray, Value> &cache, const QByteArray &token, Value value,
                      qsizetype bound)
    {
        if (cache.size() > bound)
            cache.clear();
        cache.insert(token, std::move(value));
    }

    const GuestCodeSigning &m_signing;
    const Clock &m_clock;
    std::optional<QString> m_appleRequirement;
    std::optional<QString> m_exemptionRequirement;

    std::mutex m_lock;
    QHash<QByteArray, CodeIdentity> m_identities;
    QHash<QByteArray, double> m_failures; // monotonic seconds of the last failed lookup
    QHash<QByteArray, bool> m_exempt;
    QHash<QByteArray, bool> m_appleSigned;
    QHash<QByteArray, std::optional<QString>> m_teams;
    QHash<QByteArray, SigningDetails> m_details;
};

} // namespace zoradur
