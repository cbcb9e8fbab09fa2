#!/usr/bin/env python3
"""Writes the expected values of three-dimensional simplex noise, transcribed from the published
algorithm (skew 1/3, unskew 1/6, Perlin's permutation doubled to 512 entries, the twelve cube-edge
gradients picked by hash & 15, kernel (0.6 - d^2)^4, sum times 32), and of the noise grid built
from it: value(i, j, k) = N(s i, s j, s k) * N(m s i, m s j, m s k)."""

import math

from simplex_noise_1d import PERM

P = PERM + PERM

GRAD3 = [(1, 1, 0), (-1, 1, 0), (1, -1, 0), (-1, -1, 0), (1, 0, 1), (-1, 0, 1), (1, 0, -1), (-1, 0, -1),
         (0, 1, 1), (0, -1, 1), (0, 1, -1), (0, -1, -1), (1, 1, 0), (0, -1, 1), (-1, 1, 0), (0, -1, -1)]


def noise(x, y, z):
    F3, G3 = 1.0 / 3.0, 1.0 / 6.0
    s = (x + y + z) * F3
    i, j, k = math.floor(x + s), math.floor(y + s), math.floor(z + s)
    t = (i + j + k) * G3
    x0, y0, z0 = x - (i - t), y - (j - t), z - (k - t)
    if x0 >= y0:
        if y0 >= z0:
            o1, o2 = (1, 0, 0), (1, 1, 0)
        elif x0 >= z0:
            o1, o2 = (1, 0, 0), (1, 0, 1)
        else:
            o1, o2 = (0, 0, 1), (1, 0, 1)
    else:
        if y0 < z0:
            o1, o2 = (0, 0, 1), (0, 1, 1)
        elif x0 < z0:
            o1, o2 = (0, 1, 0), (0, 1, 1)
        else:
            o1, o2 = (0, 1, 0), (1, 1, 0)
    ii, jj, kk = i % 256, j % 256, k % 256
    total = 0.0
    for n, o in enumerate(((0, 0, 0), o1, o2, (1, 1, 1))):
        dx, dy, dz = x0 - o[0] + n * G3, y0 - o[1] + n * G3, z0 - o[2] + n * G3
        tt = 0.6 - dx * dx - dy * dy - dz * dz
        if tt < 0:
            continue
        h = P[ii + o[0] + P[jj + o[1] + P[kk + o[2]]]] % 16
        g = GRAD3[h]
        total += tt ** 4 * (g[0] * dx + g[1] * dy + g[2] * dz)
    return 32.0 * total


INPUTS = [(0.0, 0.0, 0.0), (0.1, 0.2, 0.3), (0.5, 0.5, 0.5), (1.25, -0.75, 3.5), (-4.2, 7.7, -0.05), (10.0, 20.0, 30.0),
          (0.95, 0.05, 0.45), (100.3, -55.5, 12.125), (255.5, 0.5, -255.5), (0.05 * 7, 0.05 * 3, 0.05 * 19),
          (2.72 * 0.05 * 7, 2.72 * 0.05 * 3, 2.72 * 0.05 * 19)]

# Grid points (i, j, k) of the default grid (scale 0.05, octave factor 2.72).
GRID = [(0, 0, 0), (1, 0, 0), (7, 3, 19), (19, 19, 19), (10, 5, 2)]

if __name__ == "__main__":
    for x, y, z in INPUTS:
        print(f"p {x!r} {y!r} {z!r} {noise(x, y, z)!r}")
    s, m = 0.05, 2.72
    for i, j, k in GRID:
        print(f"g {i} {j} {k} {noise(s * i, s * j, s * k) * noise(m * s * i, m * s * j, m * s * k)!r}")
