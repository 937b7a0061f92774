#include "KernelSocketCounters.h"

#include "ZoradurFilter/CgroupMount.h"
#include "ZoradurFilter/CounterRetention.h"
#include "SocketCounterLayout.h"
#include "SocketCounters.skel.h"

#include "Ipc/FilterEventProtocol.h"
#include "Platform/Clock.h"

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>
#include <QRandomGenerator>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <deque>
#include <mutex>
#include <vector>

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(socketCountersLog, "zoradur.filter.socket-counters")

static_assert(ZORADUR_SOCKET_COUNTER_SLOTS <= FilterEventProtocol::socketTrafficRecordLimit,
              "every socket counted must fit in the answer to a sampler");
static_assert(sizeof(zoradur_socket_counters) == 96, "the slots' layout is shared with the kernel");

// A retired slot is returned to the program only after this long, when no packet that found
// it before its socket's entry went can still be counting into it.
constexpr double releaseSeconds = 1;

const char *const refused = QT_TRANSLATE_NOOP("SocketCounters",
                                              "The kernel refused the byte counter: %1.");
const char *const noHierarchy = QT_TRANSLATE_NOOP(
    "SocketCounters", "No unified cgroup hierarchy is mounted for the byte counter to attach to.");
const char *const notAttached = QT_TRANSLATE_NOOP(
    "SocketCounters", "The byte counter could not be attached to the cgroup hierarchy: %1.");
const char *const unreadable =
    QT_TRANSLATE_NOOP("SocketCounters", "The byte counter could not be read: %1.");

QString text(const char *source, int error)
{
    return QCoreApplication::translate("SocketCounters", source).arg(qt_error_string(error));
}

// libbpf explains a refusal (a verifier log, a missing hook) at length; the reason the filter
// gives is one sentence, and the detail goes to the debug log.
int printToLog(enum libbpf_print_level level, const char *format, va_list arguments)
{
    if (level == LIBBPF_DEBUG)
        return 0;
    char line[512];
    std::vsnprintf(line, sizeof line, format, arguments);
    qCDebug(socketCountersLog, "%s", line);
    return 0;
}

quint32 newRun()
{
    quint32 run = 0;
    while (run == 0)
        run = QRandomGenerator::system()->generate();
    return run;
}

SocketTraffic trafficOf(const zoradur_socket_counters &counters)
{
    SocketTraffic socket;
    socket.cookie = counters.cookie;
    socket.pid = qint32(counters.pid);
    socket.uid = counters.uid;
    socket.family = counters.family;
    socket.protocol = counters.protocol;
    std::memcpy(socket.localAddress.data(), counters.local_address, 16);
    std::memcpy(socket.remoteAddress.data(), counters.remote_address, 16);
    socket.localPort = counters.local_port;
    socket.remotePort = counters.remote_port;
    socket.boundInterface = counters.bound_interface;
    socket.received = counters.received;
    socket.sent = counters.sent;
    socket.loopbackReceived = counters.loopback_received;
    socket.loopbackSent = counters.loopback_sent;
    socket.closed = counters.closed != 0;
    return socket;
}

class BpfSocketCounters final : public SocketCounters
{
public:
    explicit BpfSocketCounters(const Clock &clock)
        : m_clock(clock)
    { }

    ~BpfSocketCounters() override
    {
        // Destroying the links detaches the programs; the maps go with the object.
        for (bpf_link *link : m_links)
            bpf_link__destroy(link);
        if (m_slots)
            ::munmap(m_slots, slotsLength);
        socket_counters::destroy(m_program);
    }

    BpfSocketCounters(const BpfSocketCounters &) = delete;
    BpfSocketCounters &operator=(const BpfSocketCounters &) = delete;

    // Empty once the program counts, else why it does not.
    QString load()
    {
        libbpf_set_print(printToLog);
        m_program = socket_counters::open_and_load();
        if (!m_program || !m_program->bss)
            return text(refused, m_program ? ENOTSUP : errno);
        // Every slot is free, the lowest on top.
        const int freeSlots = bpf_map__fd(m_program->maps.free_slots);
        for (__u32 slot = ZORADUR_SOCKET_COUNTER_SLOTS; slot-- > 0;) {
            if (bpf_map_update_elem(freeSlots, nullptr, &slot, BPF_ANY) != 0)
                return text(refused, errno);
        }
        void *slots = ::mmap(nullptr, slotsLength, PROT_READ | PROT_WRITE, MAP_SHARED,
                             bpf_map__fd(m_program->maps.slots), 0);
        if (slots == MAP_FAILED)
            return text(refused, errno);
        m_slots = static_cast<zoradur_socket_counters *>(slots);

        QFile mounts(QStringLiteral("/proc/self/mountinfo"));
        const std::optional<QString> root = mounts.open(QIODevice::ReadOnly)
            ? CgroupMount::unifiedRoot(mounts.readAll())
            : std::nullopt;
        if (!root)
            return QCoreApplication::translate("SocketCounters", noHierarchy);
        const int cgroup = ::open(QFile::encodeName(*root).constData(),
                                  O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (cgroup < 0)
            return text(notAttached, errno);
        // Attached beside any other program of the root, which keep running.
        for (bpf_program *program : {m_program->progs.note_creator, m_program->progs.note_release,
                                     m_program->progs.count_egress,
                                     m_program->progs.count_ingress}) {
            bpf_link *link = bpf_program__attach_cgroup(program, cgroup);
            if (!link) {
                const int error = errno;
                ::close(cgroup);
                return text(notAttached, error);
            }
            m_links.push_back(link);
        }
        ::close(cgroup);
        return {};
    }

    QString unavailableReason() const override { return {}; }

    Result<SocketTrafficChanges> read(SocketTrafficMark since) override
    {
        const std::lock_guard guard(m_lock);
        SocketTrafficChanges changes;
        if (const int error = collect(since, changes); error != 0)
            return Error{text(unreadable, error)};
        return changes;
    }

private:
    static constexpr size_t slotsLength =
        sizeof(zoradur_socket_counters) * ZORADUR_SOCKET_COUNTER_SLOTS;
    // How long the cookies of sockets no longer counted are kept for readers that have not
    // looked since: one that comes later is told everything anew.
    static constexpr double goneSeconds = 60;

    struct Retired
    {
        __u32 slot;
        double since;
    };
    // Whose a slot was at the last look, and the look that found it changed.
    struct Seen
    {
        __u64 cookie = 0;
        quint64 changedAt = 0;
    };
    struct Removal
    {
        quint64 look;
        double at;
        SocketTrafficChanges::Gone socket;
    };

    // Takes a look at the slots that changed since the last look, retires the sockets that
    // may go and tells what changed since the mark. Returns 0 or the error number of a failed
    // step.
    int collect(SocketTrafficMark since, SocketTrafficChanges &changes)
    {
        const double now = m_clock.monotonicSeconds();
        if (const int error = releaseRetired(now); error != 0)
            return error;
        while (!m_removals.empty() && now - m_removals.front().at >= goneSeconds) {
            m_removalsFrom = m_removals.front().look + 1;
            m_removals.pop_front();
        }
        const quint64 look = ++m_look;
        // A reader stands where the counters can tell it what changed only when it looked at
        // this run since the oldest removal kept.
        const bool whole = since.run != m_run || since.look == 0 || since.look >= look
            || since.look + 1 < m_removalsFrom;
        changes.mark = SocketTrafficMark{m_run, look};
        changes.whole = whole;

        const __u32 used = std::min<__u32>(
            __atomic_load_n(&m_program->bss->used_slots, __ATOMIC_ACQUIRE),
            ZORADUR_SOCKET_COUNTER_SLOTS);
        if (m_seen.size() < used)
            m_seen.resize(used);
        __u8 *changed = m_program->bss->changed;
        for (__u32 slot = 0; slot < used; ++slot) {
            if (__atomic_load_n(&changed[slot], __ATOMIC_RELAXED) == 0)
                continue;
            // Cleared before the slot is read: a packet counted after sets it again.
            __atomic_store_n(&changed[slot], 0, __ATOMIC_SEQ_CST);
            const zoradur_socket_counters &shared = m_slots[slot];
            const __u64 cookie = __atomic_load_n(&shared.cookie, __ATOMIC_ACQUIRE);
            // A slot being filled, or retired.
            if (cookie == 0)
                continue;
            m_seen[slot] = Seen{cookie, look};
            m_retention.changed(slot, cookie, shared.closed != 0, shared.pid != 0, now);
        }
        for (const auto &[slot, cookie] : m_retention.takeExpired(now)) {
            if (const int error = retire(slot, cookie, look, now); error != 0)
                return error;
        }

        QList<SocketTraffic> &into = changes.sockets;
        for (__u32 slot = 0; slot < used; ++slot) {
            const Seen &seen = m_seen[slot];
            if (seen.cookie == 0 || (!whole && seen.changedAt <= since.look))
                continue;
            zoradur_socket_counters counters;
            std::memcpy(&counters, &m_slots[slot], sizeof counters);
            // Retired since it was seen: told among the gone.
            if (counters.cookie != seen.cookie)
                continue;
            into.append(trafficOf(counters));
        }
        if (!whole) {
            for (const Removal &removal : m_removals) {
                if (removal.look > since.look)
                    changes.gone.append(removal.socket);
            }
        }
        noteMissed(now);
        return 0;
    }

    // The socket's entry goes first, so that no packet finds the slot again (a later one
    // makes the socket a new slot); the slot is returned once the packets that found it
    // before are done.
    int retire(__u32 slot, __u64 cookie, quint64 look, double now)
    {
        zoradur_socket_counters &shared = m_slots[slot];
        if (__atomic_load_n(&shared.cookie, __ATOMIC_ACQUIRE) != cookie)
            return 0;
        if (bpf_map_delete_elem(bpf_map__fd(m_program->maps.slot_of), &cookie) != 0
            && errno != ENOENT)
            return errno;
        __atomic_store_n(&shared.cookie, 0, __ATOMIC_RELEASE);
        m_seen[slot].cookie = 0;
        m_retired.push_back(Retired{slot, now});
        m_removals.push_back(Removal{look, now, {cookie, shared.uid}});
        return 0;
    }

    int releaseRetired(double now)
    {
        const int freeSlots = bpf_map__fd(m_program->maps.free_slots);
        while (!m_retired.empty() && now - m_retired.front().since >= releaseSeconds) {
            const __u32 slot = m_retired.front().slot;
            if (bpf_map_update_elem(freeSlots, nullptr, &slot, BPF_ANY) != 0)
                return errno;
            m_retired.pop_front();
        }
        return 0;
    }

    // Says, at most once a minute, how many sockets went uncounted for want of room.
    void noteMissed(double monotonicNow)
    {
        const __u64 missed = __atomic_load_n(&m_program->bss->missed, __ATOMIC_RELAXED);
        if (missed == m_missedLogged || monotonicNow - m_missedLoggedAt < 60)
            return;
        qCWarning(socketCountersLog) << "the byte counter is full:" << missed - m_missedLogged
                                     << "sockets went uncounted";
        m_missedLogged = missed;
        m_missedLoggedAt = monotonicNow;
    }

    const Clock &m_clock;
    std::mutex m_lock;
    socket_counters *m_program = nullptr;
    std::vector<bpf_link *> m_links;
    zoradur_socket_counters *m_slots = nullptr;
    CounterRetention m_retention;
    std::deque<Retired> m_retired;
    // Each load of the counters is a run of its own; its looks are numbered from 1.
    const quint32 m_run = newRun();
    quint64 m_look = 0;
    std::vector<Seen> m_seen; // by slot
    std::deque<Removal> m_removals;
    quint64 m_removalsFrom = 1; // the first look whose removals are all kept
    __u64 m_missedLogged = 0;
    double m_missedLoggedAt = -60;
};

} // namespace

std::unique_ptr<SocketCounters> loadKernelSocketCounters(const Clock &clock)
{
    auto counters = std::make_unique<BpfSocketCounters>(clock);
    const QString failure = counters->load();
    if (!failure.isEmpty())
        return std::make_unique<UnavailableSocketCounters>(failure);
    return counters;
}

} // namespace zoradur
