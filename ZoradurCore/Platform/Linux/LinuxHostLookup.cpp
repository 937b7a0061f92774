#include "LinuxHostLookup.h"

#include <QPointer>

#include <deque>
#include <utility>
#include <mutex>
#include <thread>

#include <netdb.h>
#include <sys/socket.h>

namespace zoradur {

// The work waiting for a worker, and the way back to the lookup's thread. `courier` lives on
// that thread and is deleted by the lookup under the lock, so a worker either posts to it
// while it exists or finds it gone.
struct LinuxHostLookup::Pool
{
    std::mutex lock;
    std::deque<std::function<void()>> waiting;
    int running = 0;
    QObject *courier = nullptr;

    static void work(const std::shared_ptr<Pool> &pool)
    {
        while (true) {
            std::function<void()> job;
            {
                const std::scoped_lock guard(pool->lock);
                if (pool->waiting.empty() || !pool->courier) {
                    --pool->running;
                    return;
                }
                job = std::move(pool->waiting.front());
                pool->waiting.pop_front();
            }
            job();
        }
    }
};

namespace {

QString hostText(const char *buffer)
{
    return QString::fromUtf8(buffer);
}

} // namespace

LinuxHostLookup::LinuxHostLookup()
    : m_pool(std::make_shared<Pool>())
{
    m_pool->courier = new QObject;
}

LinuxHostLookup::~LinuxHostLookup()
{
    const std::scoped_lock guard(m_pool->lock);
    m_pool->waiting.clear();
    delete std::exchange(m_pool->courier, nullptr);
}

void LinuxHostLookup::forward(const QString &host, QObject *context, ForwardAnswer answer)
{
    run(
        [host, answer = std::move(answer)]() -> std::function<void()> {
            return [addresses = resolveForward(host), answer] { answer(addresses); };
        },
        context);
}

void LinuxHostLookup::reverse(const QString &address, QObject *context, ReverseAnswer answer)
{
    run(
        [address, answer = std::move(answer)]() -> std::function<void()> {
            return [host = resolveReverse(address), answer] { answer(host); };
        },
        context);
}

// `job` resolves on a worker and gives back the delivery, which runs on the lookup's thread
// while `context` lives.
void LinuxHostLookup::run(std::function<std::function<void()>()> job, QObject *context)
{
    const std::weak_ptr<Pool> weakPool = m_pool;
    auto task = [job = std::move(job), weakPool, receiver = QPointer<QObject>(context)] {
        std::function<void()> deliver = job();
        const std::shared_ptr<Pool> pool = weakPool.lock();
        if (!pool)
            return;
        const std::scoped_lock guard(pool->lock);
        if (!pool->courier)
            return;
        QMetaObject::invokeMethod(
            pool->courier,
            [receiver, deliver = std::move(deliver)] {
                if (receiver)
                    deliver();
            },
            Qt::QueuedConnection);
    };
    const std::scoped_lock guard(m_pool->lock);
    m_pool->waiting.push_back(std::move(task));
    if (m_pool->running < maximumRunning) {
        ++m_pool->running;
        std::thread(&Pool::work, m_pool).detach();
    }
}

QStringList LinuxHostLookup::resolveForward(const QString &host)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo *entries = nullptr;
    const QByteArray name = host.toUtf8();
    if (name.isEmpty() || ::getaddrinfo(name.constData(), nullptr, &hints, &entries) != 0
        || !entries)
        return {};
    QStringList addresses;
    for (const addrinfo *entry = entries; entry; entry = entry->ai_next) {
        char buffer[NI_MAXHOST] = {};
        if (::getnameinfo(entry->ai_addr, entry->ai_addrlen, buffer, sizeof buffer, nullptr, 0,
                          NI_NUMERICHOST)
            != 0)
            continue;
        const QString address = hostText(buffer);
        if (!addresses.contains(address))
            addresses.append(address);
    }
    ::freeaddrinfo(entries);
    return addresses;
}

std::optional<QString> LinuxHostLookup::resolveReverse(const QString &address)
{
    addrinfo hints{};
    hints.ai_flags = AI_NUMERICHOST;
    hints.ai_family = AF_UNSPEC;
    addrinfo *entries = nullptr;
    const QByteArray text = address.toUtf8();
    // Only parsed: a host name is refused here without a query.
    if (text.isEmpty() || ::getaddrinfo(text.constData(), nullptr, &hints, &entries) != 0
        || !entries)
        return std::nullopt;
    char buffer[NI_MAXHOST] = {};
    const int status = ::getnameinfo(entries->ai_addr, entries->ai_addrlen, buffer, sizeof buffer,
                                     nullptr, 0, NI_NAMEREQD);
    ::freeaddrinfo(entries);
    if (status != 0)
        return std::nullopt;
    return hostText(buffer);
}

} // namespace zoradur
