#!/usr/bin/env python3
"""Turns country range files (start,end,code per line, addresses as decimal numbers) into the
table the app reads: a raw DEFLATE stream of "PBGEO1", the IPv4 and IPv6 record counts and
the records, little-endian. A range runs to the next one's start, so gaps between the
source's ranges become "ZZ" (no country) ranges, and neighbours with one code are merged.
IPv6 ranges are keyed by the upper 64 bits of their start."""

import csv
import struct
import sys
import zlib

NO_COUNTRY = "ZZ"


def ranges(path, shift):
    """Sorted (start, end, code) with the addresses shifted down to the key width."""
    rows = []
    with open(path, newline="") as source:
        for start, end, code in csv.reader(source):
            code = code.strip().upper()
            if len(code) != 2 or not code.isascii() or not code.isalpha():
                code = NO_COUNTRY
            rows.append((int(start) >> shift, int(end) >> shift, code))
    rows.sort()
    return rows


def records(rows):
    """Range starts with their codes: gaps filled with "ZZ", equal neighbours merged, and of
    several ranges that begin at one key only the first kept."""
    out = []
    following = 0
    for start, end, code in rows:
        if start > following:
            out.append((following, NO_COUNTRY))
        if out and out[-1][0] == start:
            pass
        elif not out or out[-1][1] != code:
            out.append((start, code))
        following = max(following, end + 1)
    out.append((following, NO_COUNTRY))
    # A start past the key's top stands for nothing.
    return [(start, code) for start, code in out if start < (1 << 64)]


def main():
    if len(sys.argv) != 4:
        sys.exit("usage: countries-table.py IPV4.csv IPV6.csv OUT.deflate")
    v4 = [r for r in records(ranges(sys.argv[1], 0)) if r[0] < (1 << 32)]
    v6 = records(ranges(sys.argv[2], 64))
    body = bytearray(b"PBGEO1")
    body += struct.pack("<II", len(v4), len(v6))
    for start, code in v4:
        body += struct.pack("<I", start) + code.encode("ascii")
    for start, code in v6:
        body += struct.pack("<Q", start) + code.encode("ascii")
    packer = zlib.compressobj(9, zlib.DEFLATED, -15, 9)
    with open(sys.argv[3] + ".tmp", "wb") as target:
        target.write(packer.compress(bytes(body)) + packer.flush())
    import os
    os.replace(sys.argv[3] + ".tmp", sys.argv[3])
    print(f"{len(v4)} IPv4 and {len(v6)} IPv6 ranges, {os.path.getsize(sys.argv[3])} bytes")


if __name__ == "__main__":
    main()
