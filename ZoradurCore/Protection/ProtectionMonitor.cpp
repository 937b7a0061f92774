#include "ProtectionMonitor.h"

#include "FilterModel/ProtectionIndex.h"
#include "Ipc/FilterEventProtocol.h"
#include "Platform/Clock.h"
#include "Platform/Notifier.h"
#include "Protection/ProtectionFilterLink.h"
#include "Protection/ProtectionPreferences.h"
#include "Protection/ProtectionStore.h"
#include "Protection/ProtectionText.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QPointer>

#include <algorithm>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcProtectionMonitor, "zoradur.protection")

namespace zoradur {

ProtectionMonitor::ProtectionMonitor(ProtectionStore &store, Notifier &notifier, const Clock &clock,
                                     Hooks hooks, ProtectionFilterLink *filter, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_notifier(notifier)
    , m_clock(clock)
    , m_hooks(std::move(hooks))
    , m_filter(filter)
{
    m_timer.setInterval(tickMilliseconds);
    connect(&m_timer, &QTimer::timeout, this, [this] { tick(m_clock.now()); });
}

ProtectionMonitor::~ProtectionMonitor() = default;

void ProtectionMonitor::start()
{
    if (m_timer.isActive())
        return;
    // What the journal holds at start is old news: it still shows among the recent blocks,
    // but it never notifies again.
    if (m_hooks.events) {
        const QList<FilterEvent> events = m_hooks.events();
        for (const FilterEvent &event : events)
            m_seen.insert(event.id);
    }
    m_timer.start();
    tick(m_clock.now());
}

void ProtectionMonitor::stop()
{
    m_timer.stop();
}

std::optional<SavedPreferences> ProtectionMonitor::preferences() const
{
    return m_hooks.preferences ? m_hooks.preferences() : std::nullopt;
}

QList<ProtectionList> ProtectionMonitor::wantedLists() const
{
    const std::optional<SavedPreferences> settings = preferences();
    return settings ? ProtectionPreferences::lists(*settings) : QList<ProtectionList>{};
}

bool ProtectionMonitor::guardsThreats() const
{
    const std::optional<SavedPreferences> settings = preferences();
    return settings
        && (ProtectionPreferences::threats(*settings)
            || ProtectionPreferences::agentGuard(*settings));
}

void ProtectionMonitor::tick(Date now)
{
    const bool on = m_hooks.filterOn && m_hooks.filterOn();
    const std::optional<SavedPreferences> settings = preferences();
    const QList<ProtectionList> wanted =
        settings ? ProtectionPreferences::lists(*settings) : QList<ProtectionList>{};
    if (on && !wanted.isEmpty())
        refresh(now, wanted);
    const auto index = m_store.index();
    if (settings && m_hooks.applySettings) {
        // No digest without lists in force: the filter then drops the index it holds.
        const bool digest = index && !wanted.isEmpty();
        m_hooks.applySettings(ProtectionPreferences::settings(
            *settings, digest ? std::optional<QString>(index->digest()) : std::nullopt));
    }
    if (on && !wanted.isEmpty() && index) {
        deliverIndex(now);
    } else {
        setDelivered(std::nullopt);
        m_attempted.reset();
    }
    if (m_hooks.events)
        ingest(m_hooks.events(), now);
}

void ProtectionMonitor::refresh(Date now, const QList<ProtectionList> &lists)
{
    const bool changed = lists != m_askedLists;
    const bool due = !m_askedAt || now.secondsSince(*m_askedAt) >= cycleInterval;
    if (!changed && !due)
        return;
    m_askedLists = lists;
    m_askedAt = now;
    m_store.update(lists, knownHosts(), false);
}

bool ProtectionMonitor::updateNow(const QList<ProtectionList> &lists)
{
    if (!m_store.update(lists, knownHosts(), true))
        return false;
    m_askedAt = m_clock.now();
    return true;
}

QStringList ProtectionMonitor::knownHosts() const
{
    return m_hooks.knownHosts ? m_hooks.knownHosts() : QStringList{};
}

void ProtectionMonitor::deliverIndex(Date now)
{
    if (!m_filter || m_delivering)
        return;
    const QString digest = m_store.index()->digest();
    const bool newIndex = m_delivered != digest && m_attempted != digest;
    const bool due = !m_checkedAt || now.secondsSince(*m_checkedAt) >= deliveryInterval;
    if (!newIndex && !due)
        return;
    m_delivering = true;
    m_checkedAt = now;
    m_filter->digest(this, [this, digest](Result<QString> enforced) {
        if (enforced && *enforced == digest) {
            setDelivered(digest);
            endDelivery();
            return;
        }
        setDelivered(std::nullopt);
        if (!enforced) {
            qCInfo(lcProtectionMonitor).noquote()
                << "The filter's Protection index is unknown:" << enforced.message();
            endDelivery();
            return;
        }
        // The file may be large: read it off the main thread.
        const QString file = m_store.updater().indexFile();
        m_reads.async([this, file, digest, self = QPointer(this)] {
            QFile in(file);
            std::optional<QByteArray> bytes;
            if (in.open(QIODevice::ReadOnly)
                && in.size() <= FilterEventProtocol::protectionIndexLimit)
                bytes = in.readAll();
            // The file is the store's latest build, which may already have replaced the index
            // whose digest this delivery is about: only the bytes of that index go out.
            const bool current = bytes && ProtectionIndex::digestOf(*bytes) == digest;
            QMetaObject::invokeMethod(
                self,
                [this, digest, current, bytes = std::move(bytes)] {
                    if (!bytes) {
                        qCInfo(lcProtectionMonitor) << "The Protection index file is unreadable";
                        endDelivery();
                    } else if (!current) {
                        qCInfo(lcProtectionMonitor)
                            << "The Protection index file changed before it was sent";
                        endDelivery();
                    } else {
                        install(digest, *bytes);
                    }
                },
                Qt::QueuedConnection);
        });
    });
}

void ProtectionMonitor::install(const QString &digest, const QByteArray &bytes)
{
    m_attempted = digest;
    m_filter->install(bytes, this, [this](Result<bool> accepted) {
        if (!accepted || !*accepted) {
            qCInfo(lcProtectionMonitor) << "The filter did not take the Protection index";
            endDelivery();
            return;
        }
        m_filter->digest(this, [this](Result<QString> enforced) {
            setDelivered(enforced ? std::optional<QString>(*enforced) : std::nullopt);
            endDelivery();
        });
    });
}

void ProtectionMonitor::setDelivered(const std::optional<QString> &digest)
{
    if (m_delivered == digest)
        return;
    m_delivered = digest;
    Q_EMIT deliveredChanged();
}

void ProtectionMonitor::endDelivery()
{
    m_delivering = false;
    Q_EMIT deliveryFinished();
}

void ProtectionMonitor::ingest(const QList<FilterEvent> &events, Date now)
{
    const auto young = [now](const FilterEvent &event) {
        return now.secondsSince(event.date) < noticeAge;
    };
    for (const FilterEvent &event : events) {
        if (m_seen.contains(event.id))
            continue;
        m_seen.insert(event.id);
        if (!event.protection || !young(event))
            continue;
        if (m_hooks.recordBlock)
            m_hooks.recordBlock(event);
        const ProtectionDetail &detail = *event.protection;
        if (detail.kind != ProtectionDetail::Kind::tracker
            && m_store.shouldNotify(event.app, detail.host, now))
            notify(event, detail);
    }
    // The journal holds at most a thousand events, so its own ids are all that must stay.
    if (m_seen.size() > seenLimit) {
        m_seen.clear();
        for (const FilterEvent &event : events)
            m_seen.insert(event.id);
    }

    QList<FilterEvent> recent;
    for (const FilterEvent &event : events) {
        if (event.protection && event.protection->kind != ProtectionDetail::Kind::tracker
            && young(event))
            recent.append(event);
    }
    std::stable_sort(recent.begin(), recent.end(),
                     [](const FilterEvent &a, const FilterEvent &b) { return b.date < a.date; });
    setRecent(std::move(recent));
}

void ProtectionMonitor::setRecent(QList<FilterEvent> recent)
{
    const bool same = std::equal(recent.cbegin(), recent.cend(), m_recent.cbegin(), m_recent.cend(),
                                 [](const FilterEvent &a, const FilterEvent &b) {
                                     return a.id == b.id;
                                 });
    if (same)
        return;
    m_recent = std::move(recent);
    Q_EMIT recentChanged();
}

void ProtectionMonitor::notify(const FilterEvent &event, const ProtectionDetail &detail)
{
    // A later notice about the same host replaces this one: they share the identifier.
    NotificationRequest request;
    request.identifier = u"protection-"_s + detail.host;
    request.title = ProtectionText::title(detail, ruleAppDisplayName(event.app));
    request.body = ProtectionText::body(detail);
    request.categoryIdentifier = u"protection"_s;
    request.userInfo = {{u"open"_s, u"Connections"_s}, {u"blocked"_s, true}};
    m_notifier.post(request);
}

QString ProtectionMonitor::ruleAppDisplayName(const QString &app) const
{
    if (app.startsWith("process:"_L1))
        return app.mid(8);
    {
        const QMutexLocker lock(&m_namesLock);
        if (const auto found = m_names.constFind(app); found != m_names.constEnd())
            return *found;
    }
    // The lookup may be slow; it runs without the lock.
    const QString name =
        displayNameFor(app, m_hooks.appName ? m_hooks.appName(app) : std::nullopt);
    const QMutexLocker lock(&m_namesLock);
    if (m_names.size() >= nameCacheLimit)
        m_names.clear();
    m_names.insert(app, name);
    return name;
}

QString ProtectionMonitor::displayNameFor(const QString &app,
                                          const std::optional<QString> &displayName)
{
    if (app.startsWith("process:"_L1))
        return app.mid(8);
    if (displayName && !displayName->isEmpty())
        return QString(*displayName).remove(".app"_L1);
    const QStringList parts = app.split(u'.', Qt::SkipEmptyParts);
    return parts.isEmpty() ? app : parts.last();
}

} // namespace zoradur

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ProtectionMonitor", source);
}

// Lists not confirmed for this long count as out of date.
constexpr double listsFreshFor = 259'200;

} // namespace

// Below 10,000 the count is shown as is, from there on as whole thousands.
QString ProtectionMonitor::roundedCount(qint64 count, const QLocale &locale)
{
    return locale.toString(count < 10'000 ? count : count / 1'000 * 1'000);
}

bool ProtectionMonitor::isOn() const
{
    const std::optional<SavedPreferences> settings = preferences();
    return settings
        && (ProtectionPreferences::threats(*settings)
            || ProtectionPreferences::trackers(*settings)
            || ProtectionPreferences::agentGuard(*settings));
}

std::optional<ProtectionMonitor::HealthLine> ProtectionMonitor::healthLines(bool filterOn,
                                                                            Date now) const
{
    const std::optional<SavedPreferences> preferences = this->preferences();
    if (!preferences || !isOn())
        return std::nullopt;
    if (!filterOn)
        return HealthLine{text("Protection blocks nothing yet")};
    const auto index = m_store.index();
    if (index && m_delivered != index->digest())
        return HealthLine{text("Waiting for the filter to confirm its protection lists")};
    const HealthLine waiting{text("Protection is waiting for its lists to download")};
    if (ProtectionPreferences::threats(*preferences)
        || ProtectionPreferences::agentGuard(*preferences)) {
        const ProtectionStore::Summary summary = m_store.summary(ProtectionLists::threats());
        if (index && summary.entries >= 1 && summary.oldest) {
            if (now.secondsSince(*summary.oldest) < listsFreshFor)
                return HealthLine{listDetail(summary.entries, *summary.oldest, now), true};
            return HealthLine{text("Protection lists are out of date")};
        }
        if (m_store.updating())
            return HealthLine{text("Protection is downloading its lists")};
        return waiting;
    }
    const ProtectionStore::Summary summary =
        m_store.summary({ProtectionLists::tracker(preferences->trackerList)});
    if (index && summary.entries >= 1)
        return HealthLine{text("Blocking trackers in apps · %1 hosts")
                              .arg(roundedCount(summary.entries, QLocale())),
                          true};
    return waiting;
}

QString ProtectionMonitor::listDetail(qint64 entries, Date updated, Date now, const QLocale &locale)
{
    return text("%1 known threats · updated %2")
        .arg(roundedCount(entries, locale), updatedAgo(updated, now, locale));
}

QString ProtectionMonitor::updatedAgo(Date updated, Date now, const QLocale &locale)
{
    const double seconds = std::max(0.0, now.secondsSince(updated));
    if (seconds < 120)
        return text("just now");
    const auto whole = [&](double unit) {
        return locale.toString(qint64(seconds / unit));
    };
    if (seconds < 3'600)
        return text("%1m ago").arg(whole(60));
    if (seconds < 86'400)
        return text("%1h ago").arg(whole(3'600));
    return text("%1d ago").arg(whole(86'400));
}

} // namespace zoradur
