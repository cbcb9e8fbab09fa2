#!/usr/bin/env python3
"""Prints MurmurHash2A reference values for MurmurHash2ATests.cpp.

Written from the algorithm's description (multiply 0x5bd1e995, shift 24; 4-byte little-endian
blocks; the tail bytes and then the length mixed as two more blocks; final shifts 13 and 15),
independently of the C++ code. Run once; the output is pasted into the test.
"""

M = 0x5BD1E995
MASK = 0xFFFFFFFF


def mix(h, k):
    k = (k * M) & MASK
    k ^= k >> 24
    k = (k * M) & MASK
    h = (h * M) & MASK
    return h ^ k


def murmur2a(data: bytes, seed: int) -> int:
    h = seed & MASK
    n = len(data) - len(data) % 4
    for i in range(0, n, 4):
        h = mix(h, int.from_bytes(data[i:i + 4], "little"))
    tail = int.from_bytes(data[n:] + b"\0" * (4 - len(data) + n), "little") if len(data) > n else 0
    h = mix(h, tail)
    h = mix(h, len(data) & MASK)
    h ^= h >> 13
    h = (h * M) & MASK
    h ^= h >> 15
    return h


CASES = [
    (b"", 0),
    (b"", 0x9747B28C),
    (b"a", 0x9747B28C),
    (b"ab", 0x9747B28C),
    (b"abc", 0x9747B28C),
    (b"abcd", 0x9747B28C),
    (b"Hello, world!", 0x9747B28C),
    (b"The quick brown fox jumps over the lazy dog", 0x9747B28C),
    (b"The quick brown fox jumps over the lazy dog", 0),
    (bytes(range(256)), 0x9747B28C),
    (b"\xff\xfe\x80\x00\x7f", 1),
]

if __name__ == "__main__":
    for data, seed in CASES:
        print('    {"%s", %d, 0x%08Xu, 0x%08Xu},' % (data.hex(), len(data), seed, murmur2a(data, seed)))
