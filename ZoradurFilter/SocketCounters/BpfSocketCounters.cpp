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

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <vector>

#include <bpf/bpf.h>
#include <bpf/libbpf.h>
#include <fcntl.h>
#include <unistd.h>

namespace zoradur {

namespace {

Q_LOGGING_CATEGORY(socketCountersLog, "zoradur.filter.socket-counters")

static_assert(ZORADUR_SOCKET_COUNTER_ENTRIES <= FilterEventProtocol::socketTrafficRecordLimit,
              "every socket counted must fit in the answer to a sampler");
static_assert(sizeof(zoradur_socket_counters) == 88, "the map's layout is shared with the kernel");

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

SocketTraffic trafficOf(quint64 cookie, const zoradur_socket_counters &counters)
{
    SocketTraffic socket;
    socket.cookie = cookie;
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
        socket_counters::destroy(m_program);
    }

    BpfSocketCounters(const BpfSocketCounters &) = delete;
    BpfSocketCounters &operator=(const BpfSocketCounters &) = delete;

    // Empty once the program counts, else why it does not.
    QString load()
    {
        libbpf_set_print(printToLog);
        m_program = socket_counters::open_and_load();
        if (!m_program)
            return text(refused, errno);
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
        m_keys.resize(batchSize);
        m_values.resize(batchSize);
        return {};
    }

    QString unavailableReason() const override { return {}; }

    Result<QList<SocketTraffic>> read() override
    {
        const std::lock_guard guard(m_lock);
        QList<SocketTraffic> sockets;
        if (const int error = collect(sockets); error != 0)
            return Error{text(unreadable, error)};
        return sockets;
    }

private:
    // Entries taken from the kernel at a time; a hash map's batch must hold its fullest bucket.
    static constexpr __u32 batchSize = 4096;

    // Reads every entry, lets the expired ones go and hands the rest to `into`. Returns 0 or
    // the error number of the failed read.
    int collect(QList<SocketTraffic> &into)
    {
        const int map = bpf_map__fd(m_program->maps.sockets);
        const double now = m_clock.monotonicSeconds();
        m_retention.beginPass(now);
        m_expired.clear();
        __u64 position = 0;
        for (bool first = true;; first = false) {
            __u32 count = batchSize;
            const int result = bpf_map_lookup_batch(map, first ? nullptr : &position, &position,
                                                    m_keys.data(), m_values.data(), &count,
                                                    nullptr);
            if (result != 0 && result != -ENOENT)
                return -result;
            for (__u32 i = 0; i < count; ++i) {
                const zoradur_socket_counters &counters = m_values[i];
                const quint64 bytes = counters.received + counters.sent
                    + counters.loopback_received + counters.loopback_sent;
                if (m_retention.isExpired(m_keys[i], bytes, counters.closed != 0,
                                          counters.pid != 0)) {
                    m_expired.push_back(m_keys[i]);
                } else {
                    into.append(trafficOf(m_keys[i], counters));
                }
            }
            // The end of the map.
            if (result == -ENOENT)
                break;
        }
        m_retention.endPass();
        for (const __u64 cookie : m_expired)
            bpf_map_delete_elem(map, &cookie);
        noteMissed(now);
        return 0;
    }

    // Says, at most once a minute, how many sockets went uncounted for want of room.
    void noteMissed(double monotonicNow)
    {
        const __u32 first = 0;
        __u64 missed = 0;
        if (bpf_map_lookup_elem(bpf_map__fd(m_program->maps.missed), &first, &missed) != 0
            || missed == m_missedLogged || monotonicNow - m_missedLoggedAt < 60)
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
    CounterRetention m_retention;
    std::vector<__u64> m_keys;
    std::vector<zoradur_socket_counters> m_values;
    std::vector<__u64> m_expired;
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
