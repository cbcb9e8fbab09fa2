#pragma once
// The class library's standard random class: the subtractive generator seeded from a number (the
// tick count by default), with the virtual operations a subclass may replace. Next, Next(max),
// Next(min, max) and NextBytes go through NextDouble (Sample), so replacing it changes them.

#include <cstdint>
#include <vector>

namespace ScriptRuntime
{
class Random
{
public:
    Random();
    explicit Random(int32_t seed);
    virtual ~Random() = default;

    // [0, 2147483647).
    virtual int32_t Next();
    // [0, max); max < 0 raises ArgumentOutOfRangeException.
    virtual int32_t Next(int32_t max);
    // [min, max); min > max raises ArgumentOutOfRangeException.
    virtual int32_t Next(int32_t min, int32_t max);
    // A null buffer raises ArgumentNullException.
    virtual void NextBytes(std::vector<uint8_t>* buffer);
    // [0, 1).
    virtual double NextDouble();

protected:
    virtual double Sample();

private:
    int32_t InternalSample();

    int32_t m_SeedArray[56] = {};
    int32_t m_Next = 0;
    int32_t m_NextP = 21;
};
}
