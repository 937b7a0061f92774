#include "FakeNetworkPathMonitor.h"

namespace zoradur::test {

void FakeNetworkPathMonitor::start()
{
    if (starts++ > 0 || !current)
        return;
    QMetaObject::invokeMethod(
        this, [this] { Q_EMIT pathChanged(*current); }, Qt::QueuedConnection);
}

void FakeNetworkPathMonitor::change(const NetworkPath &path)
{
    current = path;
    if (starts > 0)
        Q_EMIT pathChanged(path);
}

} // namespace zoradur::test
