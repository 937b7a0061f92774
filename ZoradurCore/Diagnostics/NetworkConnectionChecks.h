#pragma once

#include "ConnectionChecks.h"

#include "Models/SerialQueue.h"

#include <QObject>
#include <QUrl>

namespace zoradur {

class HttpFetch;

// The web measurements over the network itself: HTTPS requests through the fetcher, TCP
// connections bound to an interface, each set away from the main thread. The sign-in page
// check is not made here: it answers that it could not be made.
class NetworkConnectionChecks final : public QObject, public ConnectionChecks
{
    Q_OBJECT

public:
    // The fetcher must outlive the checks; `httpsTarget` is the endpoint HTTPS is timed
    // against, `webEndpoints` the two endpoints asked whether the web answers.
    NetworkConnectionChecks(HttpFetch &fetch, QUrl httpsTarget, QList<QUrl> webEndpoints,
                            QObject *parent = nullptr);
    ~NetworkConnectionChecks() override;

    void webReachable(QObject *context, std::function<void(bool)> done) override;
    void httpsTimings(int count, double timeout, QObject *context,
                      std::function<void(PingResult)> done) override;
    void directTimings(const QString &interfaceName, const QStringList &targets, int rounds,
                       QObject *context, std::function<void(PingResult)> done) override;
    void captivePortal(bool regional, double timeout, QObject *context,
                       std::function<void(std::optional<bool>)> done) override;

    // Connect times in ms to port 443 of each address over the interface, all at once, each
    // given `waitSeconds`; a failed connection gives none.
    [[nodiscard]] static QList<std::optional<double>>
    connectTimes(const QString &interfaceName, const QStringList &addresses, double waitSeconds);

private:
    HttpFetch &m_fetch;
    QUrl m_httpsTarget;
    QList<QUrl> m_webEndpoints;
    SerialQueue m_web{QStringLiteral("co.orvel.zoradur.diagnostics.web")};
    SerialQueue m_https{QStringLiteral("co.orvel.zoradur.diagnostics.https")};
    SerialQueue m_direct{QStringLiteral("co.orvel.zoradur.diagnostics.direct")};
};

} // namespace zoradur
