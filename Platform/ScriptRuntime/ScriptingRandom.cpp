#include "Platform/ScriptRuntime/ScriptingRandom.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <chrono>
#include <climits>
#include <cstdlib>

namespace ScriptRuntime
{
namespace
{
constexpr int32_t kMBig = INT32_MAX;
constexpr int32_t kMSeed = 161803398;

int32_t WrappingSub(int32_t a, int32_t b) { return int32_t(uint32_t(a) - uint32_t(b)); }
int32_t WrappingAdd(int32_t a, int32_t b) { return int32_t(uint32_t(a) + uint32_t(b)); }

int32_t TickCount()
{
    using namespace std::chrono;
    return int32_t(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count() & INT32_MAX);
}
}

Random::Random() : Random(TickCount()) {}

Random::Random(int32_t seed)
{
    // The class library's arithmetic wraps: a seed above kMSeed makes the first value negative and
    // the subtractions below leave the int range; wrapping keeps its sequence (and no overflow).
    const int32_t subtraction = seed == INT32_MIN ? INT32_MAX : std::abs(seed);
    int32_t mj = WrappingSub(kMSeed, subtraction);
    m_SeedArray[55] = mj;
    int32_t mk = 1;
    for (int32_t i = 1; i < 55; ++i)
    {
        const int32_t ii = (21 * i) % 55;
        m_SeedArray[ii] = mk;
        mk = WrappingSub(mj, mk);
        if (mk < 0)
            mk = WrappingAdd(mk, kMBig);
        mj = m_SeedArray[ii];
    }
    for (int32_t k = 1; k < 5; ++k)
        for (int32_t i = 1; i < 56; ++i)
        {
            m_SeedArray[i] = WrappingSub(m_SeedArray[i], m_SeedArray[1 + (i + 30) % 55]);
            if (m_SeedArray[i] < 0)
                m_SeedArray[i] = WrappingAdd(m_SeedArray[i], kMBig);
        }
}

int32_t Random::InternalSample()
{
    int32_t next = m_Next + 1 >= 56 ? 1 : m_Next + 1;
    int32_t nextP = m_NextP + 1 >= 56 ? 1 : m_NextP + 1;
    int32_t value = WrappingSub(m_SeedArray[next], m_SeedArray[nextP]);
    if (value == kMBig)
        --value;
    if (value < 0)
        value = WrappingAdd(value, kMBig);
    m_SeedArray[next] = value;
    m_Next = next;
    m_NextP = nextP;
    return value;
}

double Random::Sample() { return InternalSample() * (1.0 / kMBig); }
double Random::NextDouble() { return Sample(); }
int32_t Random::Next() { return InternalSample(); }

int32_t Random::Next(int32_t max)
{
    if (max < 0)
        ThrowCorlibException("ArgumentOutOfRangeException", "'maxValue' must be greater than zero.");
    return int32_t(NextDouble() * max);
}

int32_t Random::Next(int32_t min, int32_t max)
{
    if (min > max)
        ThrowCorlibException("ArgumentOutOfRangeException", "'minValue' cannot be greater than maxValue.");
    const int64_t range = int64_t(max) - min;
    return int32_t(int64_t(NextDouble() * double(range)) + min);
}

void Random::NextBytes(std::vector<uint8_t>* buffer)
{
    if (!buffer)
        ThrowCorlibException("ArgumentNullException", "Value cannot be null.\nParameter name: buffer");
    for (uint8_t& byte : *buffer)
        byte = uint8_t(InternalSample() % 256);
}
}
