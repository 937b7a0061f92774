#pragma once

#include <QSet>
#include <QString>

namespace zoradur {

// The programs that the installed applications' desktop entries start. Linux has no
// application bundles: what a launcher offers is what the person knows as an application.
class DesktopEntries
{
public:
    // The programs as their entries name them: the resolved path of each (links followed),
    // and the file name of each that is not an interpreter, so that a program an entry starts
    // through a wrapper script of the same name still counts.
    struct Launched
    {
        QSet<QString> paths;
        QSet<QString> names;

        // Whether an entry starts the executable at `path` (as /proc/<pid>/exe reads).
        bool contains(const QString &path) const;
        bool operator==(const Launched &) const = default;
    };

    virtual ~DesktopEntries() = default;
    // Read afresh when the entries' folders changed since the last call.
    virtual Launched launched() const = 0;
};

} // namespace zoradur
