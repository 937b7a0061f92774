#pragma once

#include "Platform/VpnServiceList.h"

namespace zoradur::test {

// Answers with the text the test set, or with the failure it set; counts the readings.
class FakeVpnServiceList final : public VpnServiceList
{
public:
    Result<QString> read() const override
    {
        ++readCount;
        return answer;
    }

    Result<QString> answer = QString();
    mutable int readCount = 0;
};

} // namespace zoradur::test
