#include "game/util/RandomGenerators.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

namespace Game
{
uint32_t XorShift32::GenerateUpTo(int32_t n)
{
    if (n == 0)
        ScriptRuntime::ThrowCorlibException("ArgumentException", "The bound of GenerateUpTo must not be 0.");
    return Generate() % uint32_t(n);
}

MersenneTwister::MersenneTwister() : MersenneTwister(ScriptRuntime::Random().Next()) {}

MersenneTwister::MersenneTwister(int32_t seed) : m_State(N) { init(uint32_t(seed)); }

MersenneTwister::MersenneTwister(const std::vector<int32_t>* initKey) : m_State(N)
{
    if (!initKey)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: initKey");
    init(std::vector<uint32_t>(initKey->begin(), initKey->end()));
}

void MersenneTwister::init(uint32_t seed)
{
    m_State[0] = seed;
    for (uint32_t i = 1; i < uint32_t(N); ++i)
        m_State[i] = 1812433253u * (m_State[i - 1] ^ (m_State[i - 1] >> 30)) + i;
    m_Index = N;
}

void MersenneTwister::init(const std::vector<uint32_t>& key)
{
    init(19650218u);
    const int32_t length = int32_t(key.size());
    int32_t i = 1, j = 0;
    for (int32_t k = N > length ? N : length; k > 0; --k)
    {
        m_State[size_t(i)] = (m_State[size_t(i)] ^ ((m_State[size_t(i - 1)] ^ (m_State[size_t(i - 1)] >> 30)) * 1664525u)) +
                             (length ? key[size_t(j)] : 0u) + uint32_t(j);
        ++i, ++j;
        if (i >= N)
            m_State[0] = m_State[N - 1], i = 1;
        if (j >= length)
            j = 0;
    }
    for (int32_t k = N - 1; k > 0; --k)
    {
        m_State[size_t(i)] = (m_State[size_t(i)] ^ ((m_State[size_t(i - 1)] ^ (m_State[size_t(i - 1)] >> 30)) * 1566083941u)) - uint32_t(i);
        ++i;
        if (i >= N)
            m_State[0] = m_State[N - 1], i = 1;
    }
    m_State[0] = 0x80000000u;
}

uint32_t MersenneTwister::GenerateUInt32()
{
    if (m_Index >= N)
    {
        for (int32_t k = 0; k < N; ++k)
        {
            const uint32_t y = (m_State[size_t(k)] & 0x80000000u) | (m_State[size_t((k + 1) % N)] & 0x7FFFFFFFu);
            m_State[size_t(k)] = m_State[size_t((k + M) % N)] ^ (y >> 1) ^ kMatrixTable[y & 1u];
        }
        m_Index = 0;
    }
    uint32_t y = m_State[size_t(m_Index++)];
    y ^= temperingShiftU(y);
    y ^= temperingShiftS(y) & 0x9D2C5680u;
    y ^= temperingShiftT(y) & 0xEFC60000u;
    y ^= temperingShiftL(y);
    return y;
}

uint32_t MersenneTwister::NextUInt32(uint32_t max) { return uint32_t(double(GenerateUInt32()) / (4294967295.0 / double(max))); }

uint32_t MersenneTwister::NextUInt32(uint32_t min, uint32_t max)
{
    if (min >= max)
        ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "min must be below max.");
    return min + uint32_t(double(GenerateUInt32()) / (4294967295.0 / double(max - min)));
}

int32_t MersenneTwister::Next() { return Next(2147483647); }

int32_t MersenneTwister::Next(int32_t max)
{
    if (max < 0)
        ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "max must not be negative.");
    if (max <= 1)
        return 0;
    return int32_t(double(max) * NextDouble());
}

int32_t MersenneTwister::Next(int32_t min, int32_t max)
{
    if (min >= max)
        ScriptRuntime::ThrowCorlibException("ArgumentOutOfRangeException", "min must be below max.");
    return min + Next(int32_t(int64_t(max) - min));
}

void MersenneTwister::NextBytes(std::vector<uint8_t>* buffer)
{
    if (!buffer)
        ScriptRuntime::ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: buffer");
    for (uint8_t& byte : *buffer)
        byte = uint8_t(Next(256));
}

double MersenneTwister::compute53BitRandom(double translate, double scale)
{
    const uint32_t a = GenerateUInt32() >> 5;
    const uint32_t b = GenerateUInt32() >> 6;
    return (double(a) * 67108864.0 + double(b) + translate) * scale;
}

namespace
{
constexpr double kTwoToMinus53 = 1.0 / 9007199254740992.0;
constexpr double kOneOverTwo53Less1 = 1.0 / 9007199254740991.0;
}

double MersenneTwister::NextDouble() { return compute53BitRandom(0, kTwoToMinus53); }
double MersenneTwister::NextDouble(bool includeOne) { return includeOne ? compute53BitRandom(0, kOneOverTwo53Less1) : NextDouble(); }
double MersenneTwister::NextDoublePositive() { return compute53BitRandom(0.5, kOneOverTwo53Less1); }

float RandomExtensions::Variance(ScriptRuntime::Random& r, float v)
{
    const float x = float(r.NextDouble());
    return v * (2.0f * x - 1.0f);
}

float RandomExtensions::Range(ScriptRuntime::Random& r, float a, float b)
{
    const float x = float(r.NextDouble());
    return b * x + a * (1.0f - x);
}
}
