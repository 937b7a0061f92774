#include "UnavailableRunningApplications.h"

namespace zoradur {

RunningApplications::Termination UnavailableRunningApplications::terminate(qint32, bool)
{
    return Termination::notAnApplication;
}

} // namespace zoradur
