#!/usr/bin/env python3
"""Writes the expected star fields and fog densities of a location's background, transcribed from
the rules of the star field (n = trunc(count / 5000), n + 1 copies of fraction 1 but the last,
count / 5000 - n; copy i turned 360 / (n + 1) * i degrees about y) and of the nebula's fog
(density = lerp(0, 0.003, fog alpha), the last pair of the nebula's parameter ranges)."""

STAR_COUNTS = [12000, 5000, 4999, 1, 25000, 17321]
FOG_ALPHAS = [0.0, 0.25, 0.5, 1.0]


def star_copies(count):
    n = count // 5000
    copies = []
    for i in range(n + 1):
        fraction = 1.0 if i < n else count / 5000 - n
        copies.append((fraction, 360.0 / (n + 1) * i))
    return copies


if __name__ == "__main__":
    for count in STAR_COUNTS:
        print("stars", count, " ".join(f"{f!r} {a!r}" for f, a in star_copies(count)))
    for alpha in FOG_ALPHAS:
        print("fog", repr(alpha), repr(0.0 + (0.003 - 0.0) * alpha))
