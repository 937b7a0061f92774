#include "FakeRunningApplications.h"

namespace zoradur::test {

RunningApplications::Termination FakeRunningApplications::terminate(qint32 pid, bool force)
{
    requests.append({pid, force});
    return answers.value(pid, Termination::notAnApplication);
}

} // namespace zoradur::test
