#include "ExitRefresh.h"

#include "ExitPath/ExitPathSource.h"
#include "Platform/Clock.h"

#include <QCoreApplication>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

ExitRefresh::ExitRefresh(Dependencies dependencies, QObject *parent,
                         std::chrono::milliseconds settle)
    : QObject(parent)
    , m_use(std::move(dependencies))
    , m_settle(settle)
{
    m_settleTimer.setSingleShot(true);
    connect(&m_settleTimer, &QTimer::timeout, this, &ExitRefresh::read);
}

void ExitRefresh::refresh(bool force, bool routeChanged, std::function<void()> done)
{
    if (m_refreshing) {
        m_pending = true;
        if (done)
            done();
        return;
    }
    m_refreshing = true;
    Run run;
    run.force = force;
    run.routeChanged = routeChanged;
    run.old = m_exitPath;
    run.oldNetwork = m_exitNetwork;
    if (done)
        run.waiting.append(std::move(done));
    m_run = std::move(run);
    read();
}

void ExitRefresh::read()
{
    const quint64 generation = m_generation;
    m_use.source.read(false, true, this, [this, generation](ExitPath fresh) {
        if (generation == m_generation && m_run)
            take(std::move(fresh));
    });
}

void ExitRefresh::cancel()
{
    if (!m_run || !m_settleTimer.isActive())
        return;
    // Both readings are dropped; the exit path stays as it was.
    m_settleTimer.stop();
    ++m_generation;
    finish();
}

void ExitRefresh::take(ExitPath fresh)
{
    Run &run = *m_run;
    // A tunnel that just went away: look again a moment later, twice at most.
    if (run.old && run.old->tunnel && !fresh.tunnel && run.settles < 2) {
        ++run.settles;
        m_settleTimer.start(m_settle);
        return;
    }

    const Date now = m_use.clock.now();
    const std::optional<DiagnosticSnapshot> sample = m_use.latestSample();
    const std::optional<QString> key =
        sample ? std::optional<QString>(sample->networkKey()) : std::nullopt;
    const bool recentFailure = m_lookupError && m_lookupAttempt
        && now.secondsSince(*m_lookupAttempt) < failureBackoff;
    const bool attemptDue = run.routeChanged
        && (!m_lookupAttempt || now.secondsSince(*m_lookupAttempt) >= routeChangeSpacing);
    const std::optional<ExitPath> &old = run.old;
    const bool fresher = old && old->publicAddress && old->interface
        && fresh.interface == old->interface && old->vpn() == fresh.vpn()
        && key == run.oldNetwork
        && now.secondsSince(old->publicAddress->date) < maximumAge;
    const bool stale = !fresher;
    const bool lookUp = m_use.publicLookup() && fresh.interface
        && (run.force || (!recentFailure && (attemptDue || stale)));

    // The known address stays while the path it was seen on stays.
    if (old && fresh.interface == old->interface && old->vpn() == fresh.vpn())
        fresh.publicAddress = old->publicAddress;
    if (!m_use.publicLookup())
        fresh.publicAddress.reset();
    setExitPath(fresh);
    if (m_exitNetwork != key) {
        m_exitNetwork = key;
        Q_EMIT exitNetworkChanged();
    }

    if (!lookUp)
        return finish();
    setLookingUp(true);
    setLookupAttempt(now);
    const quint64 generation = m_generation;
    const std::optional<QString> askedFor = fresh.interface;
    m_use.source.fetchPublicAddress(
        this, [this, generation, askedFor](Result<ExitPath::PublicAddress> address) {
            if (generation != m_generation || !m_run)
                return;
            if (address) {
                setLookupError(std::nullopt);
                // An address that arrives after the path moved, or after the setting went
                // off, belongs to no reading we keep.
                if (m_use.publicLookup() && m_exitPath && m_exitPath->interface == askedFor) {
                    ExitPath withAddress = *m_exitPath;
                    withAddress.publicAddress = *address;
                    setExitPath(withAddress);
                }
            } else {
                setLookupError(QCoreApplication::translate("ExitRefresh",
                                                           "Couldn\u2019t get the public IP: %1")
                                   .arg(address.message()));
            }
            setLookingUp(false);
            finish();
        });
}

void ExitRefresh::finish()
{
    Run run = std::move(*m_run);
    m_run.reset();
    // A cancelled refresh left the reading as it was, and so finds nothing to journal.
    if (m_exitPath) {
        const std::optional<DiagnosticSnapshot> sample = m_use.latestSample();
        const QString network = sample ? sample->networkName() : u"Unknown network"_s;
        const Date now = m_use.clock.now();
        for (const ExitPath::Change &change : ExitPath::changes(run.old, *m_exitPath))
            m_use.journal(change.kind, change.detail, network, now);
    }
    m_refreshing = false;
    for (const std::function<void()> &done : run.waiting)
        done();
    if (m_pending) {
        m_pending = false;
        QPointer<ExitRefresh> self(this);
        QMetaObject::invokeMethod(
            this,
            [self] {
                if (self)
                    self->refresh(false, true);
            },
            Qt::QueuedConnection);
    }
}

void ExitRefresh::dropPublicAddress()
{
    if (m_exitPath)
        m_exitPath->publicAddress.reset();
    Q_EMIT exitPathChanged();
    setLookupError(std::nullopt);
}

void ExitRefresh::setExitPath(std::optional<ExitPath> exitPath)
{
    if (exitPath == m_exitPath)
        return;
    m_exitPath = std::move(exitPath);
    Q_EMIT exitPathChanged();
}

void ExitRefresh::setLookingUp(bool lookingUp)
{
    if (lookingUp == m_lookingUp)
        return;
    m_lookingUp = lookingUp;
    Q_EMIT lookingUpChanged();
}

void ExitRefresh::setLookupError(std::optional<QString> error)
{
    if (error == m_lookupError)
        return;
    m_lookupError = std::move(error);
    Q_EMIT lookupErrorChanged();
}

void ExitRefresh::setLookupAttempt(std::optional<Date> attempt)
{
    if (attempt == m_lookupAttempt)
        return;
    m_lookupAttempt = attempt;
    Q_EMIT lookupAttemptChanged();
}

} // namespace zoradur
