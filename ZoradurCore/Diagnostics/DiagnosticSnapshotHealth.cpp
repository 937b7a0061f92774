// The verdicts of one sample: whether the internet answered, how healthy the connection is
// and what the person could try.
#include "DiagnosticSnapshot.h"

#include <QCoreApplication>

#include <cmath>

namespace zoradur {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DiagnosticSnapshot", text);
}

bool hasSamples(const std::optional<PingResult> &series)
{
    return series && !series->samples.isEmpty();
}

// The series' mean when it has one; a series without samples never passes a test on its mean.
std::optional<double> meanOf(const std::optional<PingResult> &series)
{
    return series ? series->average() : std::nullopt;
}

QString wholeMilliseconds(double milliseconds)
{
    return QString::number(qint64(std::round(milliseconds)));
}

} // namespace

bool DiagnosticSnapshot::proxied() const
{
    return viaProxy.value_or(false) && https.has_value();
}

DiagnosticSnapshot::Reach DiagnosticSnapshot::reach() const
{
    const auto byHttp = [this] {
        if (!httpReachable)
            return Reach::unknown;
        return *httpReachable ? Reach::up : Reach::down;
    };
    if (proxied())
        return hasSamples(https) ? Reach::up : byHttp();
    if (!internet.samples.isEmpty())
        return Reach::up;
    if (secondary)
        return !secondary->samples.isEmpty() ? Reach::up : byHttp();
    if (httpReachable)
        return *httpReachable ? Reach::up : Reach::unknown;
    return internet.lossPercent && *internet.lossPercent >= 20 ? Reach::down : Reach::unknown;
}

PingResult DiagnosticSnapshot::internetPing() const
{
    if (proxied())
        return *https;
    if (!internet.samples.isEmpty())
        return internet;
    if (hasSamples(secondary))
        return *secondary;
    return internet;
}

std::optional<PingResult> DiagnosticSnapshot::directPing() const
{
    if (proxied())
        return direct;
    return internetPing();
}

bool DiagnosticSnapshot::pingBlocked() const
{
    if (reach() != Reach::up)
        return false;
    if (proxied()) {
        if (internet.samples.isEmpty())
            return true;
        return !secondary || secondary->samples.isEmpty();
    }
    return internet.samples.isEmpty();
}

bool DiagnosticSnapshot::heavyLoss() const
{
    if (proxied()) {
        if (https->samples.isEmpty())
            return false;
        return https->lossPercent && *https->lossPercent >= 50;
    }
    if (!secondary && !httpReachable)
        return internet.lossPercent && *internet.lossPercent >= 20;
    if (internet.samples.isEmpty())
        return false;
    const int lost = internet.lostReplies().value_or(0)
        + (secondary ? secondary->lostReplies().value_or(0) : 0);
    return lost >= 2;
}

std::optional<double> DiagnosticSnapshot::proxyDelay() const
{
    if (!viaProxy.value_or(false) || !hasSamples(https) || !hasSamples(direct))
        return std::nullopt;
    const double delay = *https->average() - *direct->average();
    return delay >= 20 ? std::optional<double>(delay) : std::nullopt;
}

ConnectionHealth DiagnosticSnapshot::health() const
{
    // On a wired link the Wi-Fi reading plays no part.
    const ConnectionHealth radioHealth =
        wiredInterface ? ConnectionHealth::unknown : radio.health();
    const std::optional<PingResult> path = directPing();
    if (setupNetwork)
        return ConnectionHealth::unknown;
    if (captivePortal.value_or(false))
        return ConnectionHealth::poor;
    if (radioHealth == ConnectionHealth::poor)
        return ConnectionHealth::poor;
    const Reach answered = reach();
    if (answered == Reach::down || heavyLoss())
        return ConnectionHealth::poor;
    if (radioHealth == ConnectionHealth::degraded)
        return ConnectionHealth::degraded;
    if (meanOf(router).value_or(0) > 20)
        return ConnectionHealth::degraded;
    if (meanOf(path).value_or(0) > 120)
        return ConnectionHealth::degraded;
    if (dnsMilliseconds.value_or(0) > 150)
        return ConnectionHealth::degraded;
    if (path && path->jitter().value_or(0) > 30)
        return ConnectionHealth::degraded;
    if (viaProxy.value_or(false) && meanOf(https).value_or(0) > slowProxyMilliseconds)
        return ConnectionHealth::degraded;
    return answered == Reach::up ? ConnectionHealth::good : ConnectionHealth::unknown;
}

QStringList DiagnosticSnapshot::advice() const
{
    if (setupNetwork)
        return {setupNetwork->headline()};
    if (captivePortal.value_or(false)) {
        if (portalLoggedOut.value_or(false))
            return {tr("The Wi-Fi\u2019s sign-in page logged you out. Sign in again; the internet "
                       "isn\u2019t down.")};
        return {tr("This network may require a login. Open the login page before testing "
                   "again.")};
    }

    QStringList sentences;
    const std::optional<PingResult> path = directPing();
    const std::optional<double> routerMean = meanOf(router);
    const std::optional<double> pathMean = meanOf(path);
    if (!wiredInterface
        && (radio.health() == ConnectionHealth::poor
            || radio.health() == ConnectionHealth::degraded))
        sentences.append(tr("Wi-Fi signal is weak or noisy. Use Radar to find a stronger spot, or "
                            "try a different channel."));
    if (routerMean.value_or(0) > 20)
        sentences.append(tr("The local link to your router is slow. Move closer, reduce competing "
                            "traffic, then retest before restarting the router."));
    if (pathMean.value_or(0) > 120 && routerMean && *routerMean < 20)
        sentences.append(tr("Your router responds quickly, but the internet path is slow. Compare "
                            "another network or test again later; the upstream connection may "
                            "be congested."));
    if (dnsMilliseconds.value_or(0) > 150)
        sentences.append(tr("DNS lookups are slow. Compare Cloudflare or Google DNS, then switch "
                            "back to Network DNS if it does not help."));
    if (path && path->jitter().value_or(0) > 30)
        sentences.append(tr("Internet latency varies between replies. Run a loaded speed test to "
                            "see whether competing transfers make it worse."));

    if (proxied()) {
        const QString name = via.value_or(tr("the proxy"));
        if (https->samples.isEmpty()) {
            sentences.append(
                tr("HTTPS doesn\u2019t get through %1. %2")
                    .arg(name,
                         hasSamples(direct)
                             ? tr("The line answers around it, so the proxy or its server is "
                                  "the cause.")
                             : tr("Nothing answered around it either.")));
            return sentences;
        }
        const double httpsMean = *https->average();
        sentences.append(proxyExplanation(name, httpsMean, meanOf(direct)));
        if (httpsMean > slowProxyMilliseconds)
            sentences.append(tr("HTTPS through %1 is slow. A nearer proxy server, or a direct rule "
                                "for nearby sites, would help.")
                                 .arg(name));
        return sentences;
    }

    if (path && path->lossPercent && *path->lossPercent >= 5)
        sentences.append(tr("Some internet ping replies were lost. Compare router loss and repeat "
                            "the test; filtering and congestion can both cause this."));
    if (internet.samples.isEmpty())
        sentences.append(tr("The internet ping target did not reply. Some networks block ICMP; "
                            "this alone does not prove an outage."));
    else if (sentences.isEmpty())
        sentences.append(tr("No clear issue in this sample. Run a speed test to check capacity "
                            "and delay under load."));
    return sentences;
}

QString DiagnosticSnapshot::proxyExplanation(const QString &proxy,
                                             std::optional<double> httpsMilliseconds,
                                             std::optional<double> directMilliseconds)
{
    if (!httpsMilliseconds)
        return tr("Traffic goes through %1. HTTPS takes ? ms through it.").arg(proxy);
    const QString https = wholeMilliseconds(*httpsMilliseconds);
    if (directMilliseconds && *httpsMilliseconds - *directMilliseconds >= 20)
        return tr("Traffic goes through %1. HTTPS takes %2 ms through it and %3 ms around it: "
                  "the proxy adds about %4 ms.")
            .arg(proxy, https, wholeMilliseconds(*directMilliseconds),
                 wholeMilliseconds(*httpsMilliseconds - *directMilliseconds));
    return tr("Traffic goes through %1. HTTPS takes %2 ms through it.").arg(proxy, https);
}

} // namespace zoradur
