#!/usr/bin/env python3
"""Writes the expected values of the space scene's dressing, transcribed from the formulas alone:
the standard subtractive random sequence (Knuth's ran3 seeding with the class library's seed rule),
two texels of the atmosphere look-up texture, and the flotsam placements of a two-cell field."""

import math
import struct

# [SECTION] Subtractive generator

MBIG = 2147483647
MSEED = 161803398


def w32(x):
    """The class library's unchecked int arithmetic."""
    x &= 0xFFFFFFFF
    return x - (1 << 32) if x >= 1 << 31 else x


class Subtractive:
    def __init__(self, seed):
        subtraction = MBIG if seed == -2147483648 else abs(seed)
        mj = w32(MSEED - subtraction)
        self.a = [0] * 56
        self.a[55] = mj
        mk = 1
        for i in range(1, 55):
            ii = (21 * i) % 55
            self.a[ii] = mk
            mk = w32(mj - mk)
            if mk < 0:
                mk = w32(mk + MBIG)
            mj = self.a[ii]
        for _ in range(4):
            for i in range(1, 56):
                self.a[i] = w32(self.a[i] - self.a[1 + (i + 30) % 55])
                if self.a[i] < 0:
                    self.a[i] = w32(self.a[i] + MBIG)
        self.inext = 0
        self.inextp = 21

    def sample(self):
        self.inext = 1 if self.inext + 1 >= 56 else self.inext + 1
        self.inextp = 1 if self.inextp + 1 >= 56 else self.inextp + 1
        value = w32(self.a[self.inext] - self.a[self.inextp])
        if value == MBIG:
            value -= 1
        if value < 0:
            value = w32(value + MBIG)
        self.a[self.inext] = value
        return value * (1.0 / MBIG)


def f32(x):
    return struct.unpack("f", struct.pack("f", x))[0]


class FlotsamRandom:
    def __init__(self, seed):
        self.r = Subtractive(seed)

    def u(self):
        return f32(self.r.sample())

    def range(self, lo, hi):
        u = self.u()
        return f32(f32(u * hi) + f32(f32(1 - u) * lo))

    def variance(self, v):
        return f32(f32(2 * self.u() - 1) * v)


# [SECTION] Atmosphere look-up texel


def hsv_to_rgb(h, s, v):
    h = (h % 1.0) * 6.0
    i = math.floor(h)
    f = h - i
    p, q, t = v * (1 - s), v * (1 - s * f), v * (1 - s * (1 - f))
    return [(v, t, p), (q, v, p), (p, v, t), (p, q, v), (t, p, v), (v, p, q)][int(i) % 6]


def lut_texel(row, column, tint, hue, base_alpha):
    clamp = lambda x: min(max(x, 0.0), 1.0)
    r, g, b = hsv_to_rgb(hue, clamp(column[1]), clamp(column[2]))
    grey = 0.299 * r + 0.587 * g + 0.114 * b
    a = base_alpha + (1 - base_alpha) * grey
    w = [1 + (tint[k] - 1) * tint[3] for k in range(3)]
    m = [row[0] * r, row[1] * g, row[2] * b, row[3] * a]
    return [w[0] * m[0] + 0.01, w[1] * m[1] + 0.01, w[2] * m[2] + 0.01, m[3]]


# [SECTION] Flotsam field of two cells


def flotsam_two_cells():
    """Cells (0, 0, 0) density 0.35 and (1, 0, 0) density 1.0; cell size 10, multiplier 3,
    threshold 0.35, one prefab, scale range (1.5, 9), seed 0."""
    c, sizes, scale_range = 10.0, (2, 1, 1), (1.5, 9.0)
    densities = {(0, 0, 0): 0.35, (1, 0, 0): 1.0}
    random = FlotsamRandom(0)
    jitter = f32(0.9 * c)
    half = [c * s * 0.5 for s in sizes]
    placed = []
    for x in range(sizes[0]):
        for y in range(sizes[1]):
            for z in range(sizes[2]):
                density = f32(densities[(x, y, z)])
                n = f32(3.0 * f32(density - f32(0.35)))
                k = 0
                while k < n:
                    px = f32(c * x + random.variance(jitter)) - half[0]
                    py = f32(c * y + random.variance(jitter)) - half[1]
                    pz = f32(c * z + random.variance(jitter)) - half[2]
                    u = random.range(0, 1)
                    scale = scale_range[0] + (scale_range[1] - scale_range[0]) * u * u
                    index = int(random.range(0, 1))
                    rot = [random.variance(180) for _ in range(3)]
                    placed.append((x, y, z, px, py, pz, scale, index, rot))
                    k += 1
    return placed


if __name__ == "__main__":
    r = Subtractive(0)
    print("random seed 0: " + " ".join(repr(r.sample()) for _ in range(5)))
    for seed in (2147483647, -2147483648, 1000000000):
        r = Subtractive(seed)
        print(f"random seed {seed}: " + " ".join(repr(r.sample()) for _ in range(3)))
    grey = lut_texel((1, 1, 1, 1), (0.7, 0.0, 0.5, 1.0), (0.3, 0.6, 0.9, 0.0), 0.0, 0.2)
    print("lut grey: " + " ".join(repr(v) for v in grey))
    hue = lut_texel((1, 1, 1, 1), (0.0, 0.5, 0.8, 1.0), (1.0, 0.0, 0.0, 0.5), 1.0 / 3.0, 0.2)
    print("lut hue (nebula green): " + " ".join(repr(v) for v in hue))
    for p in flotsam_two_cells():
        x, y, z, px, py, pz, scale, index, rot = p
        print(f"flotsam cell ({x}, {y}, {z}): position {px!r} {py!r} {pz!r} scale {scale!r} prefab {index} "
              f"rotation {rot[0]!r} {rot[1]!r} {rot[2]!r}")
