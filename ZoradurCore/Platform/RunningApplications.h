#pragma once

#include <QtGlobal>

namespace zoradur {

// The desktop's registry of running applications, asked to end one the way the user would:
// an application may ask to save its documents first, or refuse.
class RunningApplications
{
public:
    enum class Termination {
        requested, // the application was asked to quit
        declined, // the application refused the request
        notAnApplication, // no application runs as this process
    };

    virtual ~RunningApplications() = default;
    // Asks the application running as the process to quit; `force` ends it without asking.
    // Call on the main thread.
    virtual Termination terminate(qint32 pid, bool force) = 0;
};

} // namespace zoradur
