#pragma once

#include "Platform/SystemExtensions.h"

#include <QStringList>

namespace zoradur {

// The filter as a systemd system unit: installing enables and starts it (or restarts the
// running copy with the installed build), removing stops and disables it, both through
// `pkexec`, whose password prompt is the approval the person gives. The unit and the filter's
// executable are installed with the app; reading the unit's state needs no privilege.
class SystemdSystemExtensions final : public SystemExtensions
{
    Q_OBJECT

public:
    struct Tools
    {
        QString pkexec;
        QString systemctl;
        // The installed filter executable the unit runs.
        QString filter;
        QString unit;
    };

    // The tools where Debian installs them, and the filter beside the running app, where the
    // install puts it.
    static Tools systemTools();

    explicit SystemdSystemExtensions(Tools tools, QObject *parent = nullptr);

    bool filterAvailable() const override;
    std::optional<QString> unavailableReason() const override;
    std::optional<QString> localExtensionVersion() const override;

    QUuid activate(const QString &identifier) override;
    QUuid deactivate(const QString &identifier) override;
    QUuid properties(const QString &identifier) override;

    // How pkexec and systemctl ended, for the person: pkexec's own codes for a dismissed or
    // refused prompt, else the tool's first line of output.
    [[nodiscard]] static std::optional<FilterError> errorOf(qint32 status, const QString &output);

private:
    void privileged(const QUuid &request, const QStringList &arguments);
    void readState(std::function<void(const QHash<QString, QString> &state)> done);

    Tools m_tools;
};

} // namespace zoradur
