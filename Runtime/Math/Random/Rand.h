#pragma once
// Rand: Marsaglia's xorshift128 generator, the engine's shared random source.

#include <cstdint>

class Rand
{
public:
    explicit Rand(uint32_t seed = 0) { SetSeed(seed); }

    // x = seed; each next word = 1812433253 * previous + 1 (32-bit, wrapping).
    void SetSeed(uint32_t seed)
    {
        x = seed;
        y = x * 1812433253u + 1u;
        z = y * 1812433253u + 1u;
        w = z * 1812433253u + 1u;
    }

    // One xorshift128 step; returns the new w.
    uint32_t Get()
    {
        const uint32_t t = x ^ (x << 11);
        x = y;
        y = z;
        z = w;
        w = w ^ (w >> 19) ^ t ^ (t >> 8);
        return w;
    }

    // The low 23 bits of the next output scaled to [0, 1], both ends included.
    float GetFloat() { return float(Get() & 0x007FFFFF) * 1.1920930e-07f; }

    uint32_t x, y, z, w;
};

// The generator behind the scripts' Random, seeded from the time in seconds when the program loads
// and again from the process clock's wall time when the player starts the engine.
Rand& GetScriptingRand();
