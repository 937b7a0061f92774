#include "SystemdSystemExtensions.h"

#include "Diagnostics/CommandRunner.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>
#include <QTimer>

using namespace Qt::Literals::StringLiterals;

namespace zoradur {

namespace {

constexpr double toolTimeout = 10;
// The person may take a while to answer the password prompt.
constexpr double promptTimeout = 300;

// pkexec's own exit codes.
constexpr qint32 promptDismissed = 126;
constexpr qint32 notAuthorized = 127;

QString tool(const QString &name)
{
    const QString found = QStandardPaths::findExecutable(name);
    return found.isEmpty()
        ? QStandardPaths::findExecutable(name, {u"/usr/bin"_s, u"/bin"_s, u"/usr/sbin"_s})
        : found;
}

} // namespace

SystemdSystemExtensions::Tools SystemdSystemExtensions::systemTools()
{
    // The filter is installed beside the app, whatever prefix the install used.
    return Tools{tool(u"pkexec"_s), tool(u"systemctl"_s),
                 QCoreApplication::applicationDirPath() + u"/zoradur-filter"_s,
                 u"co.orvel.zoradur.filter.service"_s};
}

SystemdSystemExtensions::SystemdSystemExtensions(Tools tools, QObject *parent)
    : SystemExtensions(parent)
    , m_tools(std::move(tools))
{ }

bool SystemdSystemExtensions::filterAvailable() const
{
    return !unavailableReason() && QFileInfo(m_tools.filter).isExecutable();
}

std::optional<QString> SystemdSystemExtensions::unavailableReason() const
{
    if (m_tools.systemctl.isEmpty() || m_tools.pkexec.isEmpty()) {
        return QCoreApplication::translate("SystemdSystemExtensions",
                                           "The network filter needs systemd and pkexec.");
    }
    return std::nullopt;
}

std::optional<QString> SystemdSystemExtensions::localExtensionVersion() const
{
    // The filter ships with the app, built together.
    return QStringLiteral(ZORADUR_VERSION);
}

std::optional<FilterError> SystemdSystemExtensions::errorOf(qint32 status, const QString &output)
{
    if (status == 0)
        return std::nullopt;
    const QString line = output.trimmed().section(u'\n', 0, 0);
    if (status == promptDismissed)
        return FilterError{FilterError::Domain::systemExtension, FilterError::requestCanceled,
                           line};
    if (status == notAuthorized) {
        return FilterError{FilterError::Domain::systemExtension, FilterError::authorizationRequired,
                           line};
    }
    return FilterError{FilterError::Domain::other, status, line};
}

void SystemdSystemExtensions::privileged(const QUuid &request, const QStringList &arguments)
{
    Q_EMIT needsUserApproval(request);
    CommandRunner::run(m_tools.pkexec, QStringList{m_tools.systemctl} + arguments, promptTimeout,
                       CommandRunner::defaultLimit, this, [this, request](CommandResult result) {
                           if (const std::optional<FilterError> error =
                                   errorOf(result.status, result.output)) {
                               Q_EMIT failed(request, *error);
                               return;
                           }
                           Q_EMIT finished(request, RequestResult::completed);
                       });
}

void SystemdSystemExtensions::readState(
    std::function<void(const QHash<QString, QString> &state)> done)
{
    CommandRunner::run(
        m_tools.systemctl,
        {u"show"_s, u"--property=LoadState,ActiveState,UnitFileState"_s, m_tools.unit}, toolTimeout,
        CommandRunner::defaultLimit, this, [done = std::move(done)](const CommandResult &result) {
            QHash<QString, QString> state;
            if (result.status == 0) {
                for (const QString &line : result.output.split(u'\n')) {
                    const qsizetype equals = line.indexOf(u'=');
                    if (equals > 0)
                        state.insert(line.left(equals), line.mid(equals + 1).trimmed());
                }
            }
            done(state);
        });
}

QUuid SystemdSystemExtensions::activate(const QString &)
{
    const QUuid request = QUuid::createUuid();
    if (const std::optional<QString> reason = unavailableReason()) {
        const FilterError error{FilterError::Domain::other, 0, *reason};
        QTimer::singleShot(0, this, [this, request, error] { Q_EMIT failed(request, error); });
        return request;
    }
    // A running copy is replaced by the installed build; otherwise the unit is enabled and
    // started in one step, so there is one prompt either way.
    readState([this, request](const QHash<QString, QString> &state) {
        if (state.value(u"ActiveState"_s) == u"active"_s
            && state.value(u"UnitFileState"_s) == u"enabled"_s) {
            privileged(request, {u"restart"_s, m_tools.unit});
        } else {
            privileged(request, {u"enable"_s, u"--now"_s, m_tools.unit});
        }
    });
    return request;
}

QUuid SystemdSystemExtensions::deactivate(const QString &)
{
    const QUuid request = QUuid::createUuid();
    if (const std::optional<QString> reason = unavailableReason()) {
        const FilterError error{FilterError::Domain::other, 0, *reason};
        QTimer::singleShot(0, this, [this, request, error] { Q_EMIT failed(request, error); });
        return request;
    }
    QTimer::singleShot(0, this, [this, request] {
        privileged(request, {u"disable"_s, u"--now"_s, m_tools.unit});
    });
    return request;
}

QUuid SystemdSystemExtensions::properties(const QString &identifier)
{
    const QUuid request = QUuid::createUuid();
    readState([this, request, identifier](const QHash<QString, QString> &state) {
        const QString load = state.value(u"LoadState"_s);
        if (load.isEmpty() || load == u"not-found"_s) {
            Q_EMIT foundProperties(request, {});
            return;
        }
        const bool enabled = state.value(u"UnitFileState"_s) == u"enabled"_s
            && state.value(u"ActiveState"_s) == u"active"_s;
        // The installed copy's build is what its executable says ("zoradur-filter 0.1.0").
        CommandRunner::run(
            m_tools.filter, {u"--version"_s}, toolTimeout, 4096, this,
            [this, request, identifier, enabled](const CommandResult &result) {
                const QString version =
                    result.status == 0 ? result.output.trimmed().section(u' ', -1) : QString();
                Q_EMIT foundProperties(request, {Properties{identifier, version, enabled}});
            });
    });
    return request;
}

} // namespace zoradur
