#include "NetworkProfile.h"

namespace zoradur {

namespace {

// Compared as views so that the check does not depend on the constants' initialisation order.
constexpr QStringView essentialsId = u"Travel";
constexpr QStringView workId = u"Work";
constexpr QStringView unrestrictedId = u"Unrestricted";

} // namespace

const NetworkProfile NetworkProfile::essentials{essentialsId.toString()};
const NetworkProfile NetworkProfile::work{workId.toString()};
const NetworkProfile NetworkProfile::unrestricted{unrestrictedId.toString()};

bool NetworkProfile::isBuiltIn() const
{
    return rawValue == essentialsId || rawValue == workId || rawValue == unrestrictedId;
}

} // namespace zoradur
