#include "SleepAssertion.h"

#include <utility>

namespace zoradur {

SleepAssertion::SleepAssertion(QList<Grant> grants)
    : m_grants(std::move(grants))
{ }

SleepAssertion::~SleepAssertion()
{
    release();
}

void SleepAssertion::release()
{
    const QList<Grant> grants = std::exchange(m_grants, {});
    for (const Grant &giveBack : grants)
        giveBack();
}

} // namespace zoradur
