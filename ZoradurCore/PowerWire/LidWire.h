#pragma once

#include "LidHoldStatus.h"
#include "LidKeeperMarker.h"
#include "Models/Result.h"

#include <QByteArray>

namespace zoradur {

// The two codings of the lid records. Between the app and the power helper: UTF-8 JSON with
// ISO-8601 dates in UTC and whole seconds, keys sorted. In the helper's state files
// (marker.json, released.json): dates as seconds since 2001-01-01, fractions kept.
namespace LidWire {

[[nodiscard]] Result<QByteArray> encode(const LidLease &lease);
[[nodiscard]] Result<QByteArray> encode(const LidHoldStatus &status);
[[nodiscard]] Result<LidLease> decodeLease(const QByteArray &bytes);
[[nodiscard]] Result<LidHoldStatus> decodeStatus(const QByteArray &bytes);

[[nodiscard]] Result<QByteArray> encodeFile(const LidKeeperMarker &marker);
[[nodiscard]] Result<QByteArray> encodeFile(const LidRelease &release);
[[nodiscard]] Result<LidKeeperMarker> decodeMarker(const QByteArray &bytes);
[[nodiscard]] Result<LidRelease> decodeRelease(const QByteArray &bytes);

} // namespace LidWire

} // namespace zoradur
