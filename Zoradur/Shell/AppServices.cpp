#include "AppServices.h"

#include <QLoggingCategory>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcShell, "zoradur.shell")

namespace zoradur {

AppServices::AppServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_paths(std::move(dependencies.paths))
    , m_clock(std::move(dependencies.clock))
{
    if (!m_clock)
        m_clock = std::make_unique<SystemClock>();
}

AppServices::~AppServices()
{
    stop();
}

Result<void> AppServices::start()
{
    if (m_started)
        return {};
    if (const Result<void> ready = m_paths.ensureRoot(); !ready)
        return ready;
    m_userDefaults = std::make_unique<UserDefaults>(m_paths.file(u"user-defaults.ini"), this);
    qCInfo(lcShell).noquote() << "Files are kept in" << m_paths.root();
    m_started = true;
    return {};
}

void AppServices::stop()
{
    if (!m_started)
        return;
    m_storeWriter.flush();
    m_started = false;
}

} // namespace zoradur
