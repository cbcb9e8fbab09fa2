#pragma once
// XorShift32: the 32-bit xorshift generator (shifts 13, 17, 5) whose exact sequence the ship
// battles depend on. MersenneTwister: MT19937 behind the class library's Random, with unsigned,
// 53-bit double, float and range draws. RandomExtensions: float helpers on any Random.

#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include <array>
#include <cstdint>
#include <vector>

namespace Game
{
class XorShift32
{
public:
    explicit XorShift32(uint32_t seed) : state(seed == 0 ? 1u : seed) {}
    uint32_t Generate()
    {
        uint32_t x = state;
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        state = x;
        return x;
    }
    // In [0, n) with n taken as unsigned; n = 0 raises ArgumentException (a modulo by zero).
    uint32_t GenerateUpTo(int32_t n);

    uint32_t state;
};

class MersenneTwister : public ScriptRuntime::Random
{
public:
    static constexpr int32_t N = 624, M = 397;

    MersenneTwister();
    explicit MersenneTwister(int32_t seed);
    // A null key raises ArgumentNullException.
    explicit MersenneTwister(const std::vector<int32_t>* initKey);

    uint32_t NextUInt32() { return GenerateUInt32(); }
    uint32_t NextUInt32(uint32_t max);
    uint32_t NextUInt32(uint32_t min, uint32_t max);
    int32_t Next() override;
    int32_t Next(int32_t max) override;
    int32_t Next(int32_t min, int32_t max) override;
    void NextBytes(std::vector<uint8_t>* buffer) override;
    double NextDouble() override;
    double NextDouble(bool includeOne);
    double NextDoublePositive();
    float NextSingle() { return float(NextDouble()); }
    float NextSingle(bool includeOne) { return float(NextDouble(includeOne)); }
    float NextSinglePositive() { return float(NextDoublePositive()); }
    float Range(float min, float max) { return min + (max - min) * NextSingle(); }
    // [min, max); min >= max raises ArgumentOutOfRangeException.
    int32_t Range(int32_t min, int32_t max) { return Next(min, max); }

    static uint32_t temperingShiftU(uint32_t y) { return y >> 11; }
    static uint32_t temperingShiftS(uint32_t y) { return y << 7; }
    static uint32_t temperingShiftT(uint32_t y) { return y << 15; }
    static uint32_t temperingShiftL(uint32_t y) { return y >> 18; }

protected:
    virtual uint32_t GenerateUInt32();

private:
    void init(uint32_t seed);
    void init(const std::vector<uint32_t>& key);
    double compute53BitRandom(double translate, double scale);

    std::vector<uint32_t> m_State;
    int16_t m_Index = N;
    static constexpr std::array<uint32_t, 2> kMatrixTable = {0u, 0x9908B0DFu};
};

struct RandomExtensions
{
    // Uniform in [-v, v).
    static float Variance(ScriptRuntime::Random& r, float v);
    // Uniform between a (included) and b.
    static float Range(ScriptRuntime::Random& r, float a, float b);
};
}
