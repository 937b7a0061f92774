#pragma once

#include "Platform/LoginItems.h"

#include <QString>

namespace zoradur {

// The login item as an XDG autostart entry ($XDG_CONFIG_HOME/autostart) that starts the
// app's executable. An entry the person turned off ("Hidden=true" or "X-GNOME-Autostart-
// enabled=false") still counts as registered, so the app never turns it back on.
class XdgLoginItems final : public LoginItems
{
public:
    // The folder is the autostart folder; the executable what the entry runs.
    XdgLoginItems(QString autostartFolder, QString executable);
    static QString defaultAutostartFolder();

    Status status() const override;
    Result<void> registerApp() override;

    QString entryPath() const;

private:
    QString m_folder;
    QString m_executable;
};

} // namespace zoradur
