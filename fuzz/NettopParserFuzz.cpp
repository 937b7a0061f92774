// The traffic table arrives from a child process as a byte stream cut at arbitrary points:
// reading it must never crash, must not depend on where the reads were cut, and the one-shot
// parser must take the same bytes as text without crashing either.
#include "Models/ProxyRouting.h"
#include "Platform/InterfaceKinds.h"
#include "Traffic/NettopMonitor.h"
#include "Traffic/NettopTableReader.h"
#include "Traffic/OpenConnections.h"

#include <cstdlib>

using namespace zoradur;

namespace {

class PrefixKinds final : public InterfaceKinds
{
public:
    InterfaceKind kind(const QString &name) const override
    {
        if (name.startsWith(QLatin1StringView("lo")))
            return InterfaceKind::loopback;
        if (name.startsWith(QLatin1StringView("utun")))
            return InterfaceKind::tunnel;
        return InterfaceKind::wired;
    }
};

using Samples = QList<QList<ProcessTraffic>>;

Samples read(const QByteArray &bytes, qsizetype cut, const ProxyRouting &proxies,
             const InterfaceKinds &kinds)
{
    NettopTableReader reader(proxies, kinds);
    Samples samples;
    const auto collect = [&](QList<ProcessTraffic> rows) {
        samples.append(std::move(rows));
    };
    reader.append(QByteArrayView(bytes).first(cut), collect);
    reader.append(QByteArrayView(bytes).sliced(cut), collect);
    return samples;
}

bool same(const Samples &left, const Samples &right)
{
    if (left.size() != right.size())
        return false;
    for (qsizetype i = 0; i < left.size(); ++i) {
        if (left[i].size() != right[i].size())
            return false;
        for (qsizetype j = 0; j < left[i].size(); ++j) {
            const ProcessTraffic &a = left[i][j];
            const ProcessTraffic &b = right[i][j];
            if (a.pid != b.pid || a.process != b.process || a.received != b.received
                || a.sent != b.sent || a.connections != b.connections) {
                return false;
            }
        }
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const ProxyRouting proxies;
    const PrefixKinds kinds;

    const Samples whole = read(bytes, 0, proxies, kinds);
    const qsizetype cut = bytes.isEmpty() ? 0 : qsizetype(quint8(bytes[0])) % (bytes.size() + 1);
    if (!same(whole, read(bytes, cut, proxies, kinds)))
        std::abort();

    const QString text = QString::fromUtf8(bytes);
    QSet<qint32> pids;
    for (const QStringView line : QStringView(text).tokenize(u'\n')) {
        if (const std::optional<ProcessTraffic> process = NettopMonitor::parseProcessLine(line))
            pids.insert(process->pid);
    }
    const OpenConnections::Connections connections = OpenConnections::parse(text, pids);
    for (const ProcessConnections &process : connections) {
        for (qsizetype i = 1; i < process.destinations.size(); ++i) {
            if (process.destinations[i - 1].total() < process.destinations[i].total())
                std::abort();
        }
    }
    return 0;
}
