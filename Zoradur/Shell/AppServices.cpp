#include "AppServices.h"

#include "Kit/XdgAppIconSource.h"
#include "TrafficServices.h"

#include <QLoggingCategory>
#include <QQmlEngine>

using namespace Qt::Literals::StringLiterals;

Q_LOGGING_CATEGORY(lcShell, "zoradur.shell")

namespace zoradur {

AppServices::AppServices(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_paths(std::move(dependencies.paths))
    , m_clock(std::move(dependencies.clock))
    , m_appIconSource(std::move(dependencies.appIconSource))
    , m_monitorsTraffic(dependencies.monitorsTraffic)
{
    if (!m_clock)
        m_clock = std::make_unique<SystemClock>();
    if (!m_appIconSource)
        m_appIconSource = std::make_unique<XdgAppIconSource>();
    m_kit = std::make_unique<KitServices>(*m_clock, *m_appIconSource);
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
    m_traffic = std::make_unique<TrafficServices>(m_paths.root(), *m_clock, m_localFiles,
                                                  m_monitorsTraffic);
    qCInfo(lcShell).noquote() << "Files are kept in" << m_paths.root();
    m_started = true;
    return {};
}

TrafficStore *AppServices::trafficStore()
{
    return m_traffic ? &m_traffic->store() : nullptr;
}

namespace {
constexpr char engineProperty[] = "zoradurAppServices";
}

void AppServices::attach(QQmlEngine &engine)
{
    engine.setProperty(engineProperty, QVariant::fromValue<QObject *>(this));
    m_kit->attach(engine);
}

AppServices *AppServices::of(const QQmlEngine *engine)
{
    return engine ? qobject_cast<AppServices *>(engine->property(engineProperty).value<QObject *>())
                  : nullptr;
}

void AppServices::stop()
{
    if (!m_started)
        return;
    m_traffic->stop();
    m_storeWriter.flush();
    m_started = false;
}

} // namespace zoradur
