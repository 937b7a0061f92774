#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

namespace zoradur {

// The Linux column of a row in a table of apps that were first known by their macOS bundle
// identifiers and process names. The app and the filter key a process by its executable's file
// name, so the executables are what a live process is matched by. The Flatpak application id
// and the Snap name are what the processes of a sandboxed install carry in their control group;
// they stand beside the executables for readers that know a process's sandbox. A row whose app
// has no Linux build keeps an empty column and matches nothing here; its macOS names still
// match records imported from a Mac.
struct LinuxBuild
{
    QStringList executables; // file names, matched exactly and case-sensitively
    QStringList flatpakIDs;
    QStringList snapNames;

    bool isEmpty() const
    {
        return executables.isEmpty() && flatpakIDs.isEmpty() && snapNames.isEmpty();
    }
    bool hasExecutable(QStringView name) const
    {
        return !name.isEmpty() && executables.contains(name);
    }

    bool operator==(const LinuxBuild &) const = default;
};

} // namespace zoradur
