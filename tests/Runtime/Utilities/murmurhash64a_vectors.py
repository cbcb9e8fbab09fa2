#!/usr/bin/env python3
"""Prints MurmurHash64A reference values for MurmurHash64ATests.cpp.

Written from the algorithm's description (multiply 0xc6a4a7935bd1e995, shift 47; the seed mixed
with length x m; 8-byte little-endian blocks; the tail as one little-endian word xored in and
multiplied; final shift, multiply, shift), with Python integers instead of the C++ code's wrapping
words. Run once; the output is pasted into the test.
"""

import struct

M = 0xC6A4A7935BD1E995
MASK = (1 << 64) - 1


def murmur64a(data: bytes, seed: int) -> int:
    h = (seed ^ (len(data) * M)) & MASK
    n = len(data) - len(data) % 8
    for i in range(0, n, 8):
        k = int.from_bytes(data[i:i + 8], "little")
        k = (k * M) & MASK
        k ^= k >> 47
        k = (k * M) & MASK
        h ^= k
        h = (h * M) & MASK
    if len(data) > n:
        h ^= int.from_bytes(data[n:], "little")
        h = (h * M) & MASK
    h ^= h >> 47
    h = (h * M) & MASK
    h ^= h >> 47
    return h


SEED = 0xDEADBEEF186726FE
CASES = [
    (b"", 0),
    (b"", SEED),
    (b"a", SEED),
    (b"abcdefg", SEED),
    (b"abcdefgh", SEED),
    (b"abcdefghi", 0x1234),
    (b"The quick brown fox jumps over the lazy dog", 0),
    (bytes(range(256)), SEED),
]
# Cells of the plane collider cache: three little-endian signed 32-bit words.
CELLS = [(0, 0, 0), (0, 1, 0), (-1, 0, 0), (2147483647, 2147483647, 2147483647), (-2147483648, 5, -7)]

if __name__ == "__main__":
    for data, seed in CASES:
        print('    {"%s", %d, 0x%016Xull, 0x%016Xull},' % (data.hex(), len(data), seed, murmur64a(data, seed)))
    for cell in CELLS:
        print("    {{%d, %d, %d}, 0x%016Xull}," % (cell + (murmur64a(struct.pack("<iii", *cell), SEED),)))
