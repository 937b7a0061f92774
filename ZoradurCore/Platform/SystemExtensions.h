#pragma once

#include "FilterControl/FilterErrorText.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include <optional>

namespace zoradur {

// Installs, upgrades and removes the filter as a system component, and reports the installed
// copies. A request returns its id at once; its outcome arrives later, on this thread, as one
// of the signals carrying that id (an activation may first report that it waits for the
// person's approval). An installed copy of another build is always replaced.
class SystemExtensions : public QObject
{
    Q_OBJECT

public:
    struct Properties
    {
        QString bundleIdentifier;
        QString bundleVersion;
        bool isEnabled = false;

        bool operator==(const Properties &) const = default;
    };

    enum class RequestResult { completed, willCompleteAfterReboot };
    Q_ENUM(RequestResult)

    using QObject::QObject;

    // The filter ships with this app and the app may install it.
    virtual bool filterAvailable() const = 0;
    // Why not, in the person's words, when this system cannot run the filter at all.
    virtual std::optional<QString> unavailableReason() const = 0;
    // The build of the copy that ships with the app.
    virtual std::optional<QString> localExtensionVersion() const = 0;

    virtual QUuid activate(const QString &identifier) = 0;
    virtual QUuid deactivate(const QString &identifier) = 0;
    virtual QUuid properties(const QString &identifier) = 0;

Q_SIGNALS:
    void needsUserApproval(const QUuid &request);
    void finished(const QUuid &request, zoradur::SystemExtensions::RequestResult result);
    void failed(const QUuid &request, const zoradur::FilterError &error);
    void foundProperties(const QUuid &request,
                         const QList<zoradur::SystemExtensions::Properties> &properties);
};

} // namespace zoradur
