#pragma once

#include "PeerRequirement.h"

#include <QString>

namespace zoradur {

// How the app, the filter and the power helper name their services and recognise each other.
// Programs here carry no code signatures, so there is no signing team: service names stand
// alone, and a peer is recognised by the checks of PeerRequirement.
namespace FilterSigning {

inline constexpr char16_t appIdentifier[] = u"co.orvel.zoradur";
inline constexpr char16_t filterIdentifier[] = u"co.orvel.zoradur.filter";
inline constexpr char16_t powerIdentifier[] = u"co.orvel.zoradur.power";

// The folder the app's executables are installed in: the running program's own.
[[nodiscard]] QString installedBinaryFolder();

// What a peer must be to pass for the program with the given identifier: the app is its
// installed executable (or its traffic sampler, which reads the filter's byte counters), run
// by any user; the filter and the power helper are root services.
// Any other identifier gives a requirement nobody meets.
[[nodiscard]] PeerRequirement requirement(const QString &bundle,
                                          const QString &binaryFolder = installedBinaryFolder());

// The filter's service name when no build is known.
[[nodiscard]] QString legacyMachService();
// The filter's service name for one build of it.
[[nodiscard]] QString machService(const QString &build);

} // namespace FilterSigning

} // namespace zoradur
