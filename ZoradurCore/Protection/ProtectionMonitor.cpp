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

void ProtectionMonitor::start(const QList<FilterEvent> &recentEvents)
{
    if (m_timer.isActive())
        return;
    ingest(recentEvents, m_clock.now());
    m_timer.start();
    tick(m_clock.now());
}

void ProtectionMonitor::stop()
{
    m_timer.stop();
}

void ProtectionMonitor::tick(Date now)
{
    const bool on = m_hooks.filterOn && m_hooks.filterOn();
    const std::optional<SavedPreferences> preferences =
        m_hooks.preferences ? m_hooks.preferences() : std::nullopt;
    if (on && preferences)
        refresh(now, preferences);
    if (preferences && m_hooks.applySettings) {
        const auto index = m_store.index();
        m_hooks.applySettings(ProtectionPreferences::settings(
            *preferences, index ? std::optional<QString>(index->digest()) : std::nullopt));
    }
    if (on && m_store.index()) {
        deliverIndex(now);
    } else {
        setDelivered(std::nullopt);
        m_attempted.reset();
    }
}

void ProtectionMonitor::refresh(Date now, const std::optional<SavedPreferences> &preferences)
{
    const QList<ProtectionList> lists = ProtectionPreferences::lists(*preferences);
    if (lists.isEmpty())
        return;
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
    return m_store.update(lists, knownHosts(), true);
}

QStringList ProtectionMonitor::knownHosts() const
{
    return m_hooks.knownHosts ? m_hooks.knownHosts() : QStringList{};
}

void ProtectionMonitor::deliverIndex(Date now)
{
    if (!m_filter || m_delivering)
        return;
    const auto index = m_store.index();
    const QString digest = index->digest();
    const bool newIndex = m_delivered != digest && m_attempted != digest;
    const bool due = !m_checkedAt || now.secondsSince(*m_checkedAt) >= deliveryInterval;
    if (!newIndex && !due)
        return;
    m_delivering = true;
    m_checkedAt = now;
    m_filter->digest(this, [this, digest](Result<QString> enforced) {
        if (!enforced) {
            qCInfo(lcProtectionMonitor).noquote()
                << "The filter's Protection index is unknown:" << enforced.message();
            endDelivery();
            return;
        }
        if (*enforced == digest) {
            setDelivered(digest);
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
            QMetaObject::invokeMethod(
                self,
                [this, digest, bytes = std::move(bytes)] {
                    if (!bytes) {
                        qCInfo(lcProtectionMonitor) << "The Protection index file is unreadable";
                        endDelivery();
                        return;
                    }
                    m_attempted = digest;
                    m_filter->install(*bytes, this, [this](Result<bool> accepted) {
                        if (!accepted || !*accepted) {
                            qCInfo(lcProtectionMonitor)
                                << "The filter did not take the Protection index";
                            endDelivery();
                            return;
                        }
                        m_filter->digest(this, [this](Result<QString> enforced) {
                            if (enforced)
                                setDelivered(*enforced);
                            endDelivery();
                        });
                    });
                },
                Qt::QueuedConnection);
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
    // An id too old to notify may be forgotten: taken in again, it still says nothing.
    m_taken.removeIf(
        [now](const auto &taken) { return now.secondsSince(taken.value()) >= noticeAge; });
    for (const FilterEvent &event : events) {
        if (!event.protection || m_taken.contains(event.id))
            continue;
        if (now.secondsSince(event.date) >= noticeAge)
            continue;
        m_taken.insert(event.id, event.date);
        if (m_hooks.recordBlock)
            m_hooks.recordBlock(event);
        const ProtectionDetail &detail = *event.protection;
        if (detail.kind == ProtectionDetail::Kind::tracker)
            continue;
        if (m_store.shouldNotify(event.app, detail.host, now))
            notify(event, detail);
    }
}

void ProtectionMonitor::notify(const FilterEvent &event, const ProtectionDetail &detail)
{
    const std::optional<QString> name = m_hooks.appName ? m_hooks.appName(event.app) : std::nullopt;
    NotificationRequest request;
    request.identifier = u"protection-"_s + detail.host;
    request.title = ProtectionText::title(detail, ruleAppDisplayName(event.app, name));
    request.body = ProtectionText::body(detail);
    request.categoryIdentifier = u"protection"_s;
    request.userInfo = {{u"open"_s, u"Connections"_s}, {u"blocked"_s, true}};
    m_notifier.post(request);
}

QString ProtectionMonitor::ruleAppDisplayName(const QString &app,
                                              const std::optional<QString> &displayName)
{
    if (app.startsWith("process:"_L1))
        return app.mid(8);
    if (displayName && !displayName->isEmpty()) {
        QString name = *displayName;
        if (name.endsWith(".app"_L1))
            name.chop(4);
        return name;
    }
    return app;
}

} // namespace zoradur

namespace zoradur {

namespace {

QString text(const char *source)
{
    return QCoreApplication::translate("ProtectionMonitor", source);
}

// Below 10,000 the count is shown as is, from there on as whole thousands.
QString roundedCount(qint64 count, const QLocale &locale)
{
    return locale.toString(count < 10'000 ? count : count / 1'000 * 1'000);
}

// Lists not confirmed for this long count as out of date.
constexpr double listsFreshFor = 259'200;

} // namespace

bool ProtectionMonitor::isOn() const
{
    const std::optional<SavedPreferences> preferences =
        m_hooks.preferences ? m_hooks.preferences() : std::nullopt;
    return preferences
        && (ProtectionPreferences::threats(*preferences)
            || ProtectionPreferences::trackers(*preferences)
            || ProtectionPreferences::agentGuard(*preferences));
}

std::optional<ProtectionMonitor::HealthLine> ProtectionMonitor::healthLines(bool filterOn,
                                                                            Date now) const
{
    const std::optional<SavedPreferences> preferences =
        m_hooks.preferences ? m_hooks.preferences() : std::nullopt;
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
