#pragma once
// Two-dimensional gradient noise: improved Perlin noise on the z = 0 layer, mirrored at 0 on each
// axis. The value lies roughly in -1 ... 1 and is 0 at every lattice point.

class PerlinNoise
{
public:
    static float Noise(float x, float y);
};
