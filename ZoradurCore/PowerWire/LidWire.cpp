#include "LidWire.h"

#include "Models/JsonCoding.h"

#include <cmath>

namespace zoradur::LidWire {

namespace {

const json::Context wire{DateCoding::iso8601};
const json::Context file{DateCoding::secondsSinceReference};

// The connection carries whole seconds; the fraction goes toward the past.
Date whole(Date date)
{
    return Date::fromSecondsSince1970(std::floor(date.secondsSince1970()));
}

LidLease whole(LidLease lease)
{
    lease.until = whole(lease.until);
    return lease;
}

} // namespace

Result<QByteArray> encode(const LidLease &lease)
{
    return json::encodeBytes(whole(lease), wire);
}

Result<QByteArray> encode(const LidHoldStatus &status)
{
    LidHoldStatus copy = status;
    if (copy.lease)
        copy.lease = whole(*copy.lease);
    if (copy.since)
        copy.since = whole(*copy.since);
    if (copy.released)
        copy.released->date = whole(copy.released->date);
    return json::encodeBytes(copy, wire);
}

Result<LidLease> decodeLease(const QByteArray &bytes)
{
    return json::decodeBytes<LidLease>(bytes, wire);
}

Result<LidHoldStatus> decodeStatus(const QByteArray &bytes)
{
    return json::decodeBytes<LidHoldStatus>(bytes, wire);
}

Result<QByteArray> encodeFile(const LidKeeperMarker &marker)
{
    return json::encodeBytes(marker, file);
}

Result<QByteArray> encodeFile(const LidRelease &release)
{
    return json::encodeBytes(release, file);
}

Result<LidKeeperMarker> decodeMarker(const QByteArray &bytes)
{
    return json::decodeBytes<LidKeeperMarker>(bytes, file);
}

Result<LidRelease> decodeRelease(const QByteArray &bytes)
{
    return json::decodeBytes<LidRelease>(bytes, file);
}

} // namespace zoradur::LidWire
