#include "ConnectionDoctor.h"

#include <algorithm>

namespace zoradur {

bool DoctorReport::passed() const
{
    return std::none_of(steps.cbegin(), steps.cend(), [](const DoctorStep &step) {
        return step.status == DoctorStep::Status::failed;
    });
}

} // namespace zoradur
