// XorShift32's exact sequence, MT19937 against the standard generator and its reference outputs,
// the draws built on it, and the class library's Random it derives from.
#include "game/util/RandomGenerators.h"

#include "Platform/ScriptRuntime/ScriptingException.h"

#include <gtest/gtest.h>

#include <random>

namespace GameTests
{
namespace
{
using Game::MersenneTwister;
using Game::XorShift32;

// The three-line algorithm, written out again for the table.
uint32_t XorShiftStep(uint32_t& x)
{
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    return x;
}

template <class Body>
std::string RaisedType(Body body)
{
    try
    {
        body();
    }
    catch (const ScriptRuntime::ThrownScriptException& error)
    {
        return error.GetTypeName();
    }
    return "nothing";
}

TEST(XorShift32Test, TheSequenceSeedZeroAndTheBound)
{
    XorShift32 zero(0), one(1);
    EXPECT_EQ(zero.Generate(), 270369u);
    EXPECT_EQ(one.Generate(), 270369u);
    EXPECT_EQ(zero.Generate(), one.Generate());
    EXPECT_EQ(XorShift32(1).GenerateUpTo(10000), 369u);
    for (uint32_t seed : {1u, 12345u, 0xDEADBEEFu})
    {
        XorShift32 generator(seed);
        uint32_t x = seed;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(generator.Generate(), XorShiftStep(x)) << seed << " #" << i;
    }
    EXPECT_EQ(RaisedType([] { XorShift32(7).GenerateUpTo(0); }), "System.ArgumentException");
    EXPECT_LT(XorShift32(7).GenerateUpTo(-1), 0xFFFFFFFFu) << "a negative bound is taken as unsigned";
}

TEST(MersenneTwisterTest, ReferenceSequencesAndSeeding)
{
    MersenneTwister twister(5489);
    std::mt19937 reference(5489);
    uint32_t last = 0;
    for (int i = 0; i < 10000; ++i)
    {
        last = twister.NextUInt32();
        ASSERT_EQ(last, reference()) << i;
    }
    EXPECT_EQ(last, 4123659995u);
    const std::vector<int32_t> key = {0x123, 0x234, 0x345, 0x456};
    MersenneTwister keyed(&key);
    EXPECT_EQ(keyed.NextUInt32(), 1067595299u);
    EXPECT_EQ(RaisedType([] { MersenneTwister(static_cast<const std::vector<int32_t>*>(nullptr)); }), "System.ArgumentNullException");
}

// A generator whose raw outputs are given.
class ScriptedTwister : public MersenneTwister
{
public:
    explicit ScriptedTwister(std::vector<uint32_t> outputs) : MersenneTwister(1), m_Outputs(std::move(outputs)) {}
    int draws = 0;

protected:
    uint32_t GenerateUInt32() override
    {
        const uint32_t value = m_Outputs[size_t(draws) % m_Outputs.size()];
        ++draws;
        return value;
    }

private:
    std::vector<uint32_t> m_Outputs;
};

TEST(MersenneTwisterTest, DrawsBoundsAndErrors)
{
    ScriptedTwister top({0xFFFFFFFFu});
    EXPECT_EQ(top.NextUInt32(10), 10u);
    EXPECT_EQ(top.NextSingle(), 1.0f) << "the double just below 1 rounds to 1";
    EXPECT_LT(top.NextDouble(), 1.0);
    EXPECT_EQ(top.NextDouble(true), 1.0);

    ScriptedTwister pair({0x80000000u, 0x40000000u});
    EXPECT_DOUBLE_EQ(pair.NextDouble(), ((0x80000000u >> 5) * 67108864.0 + (0x40000000u >> 6)) / 9007199254740992.0);
    ScriptedTwister bottom({0});
    EXPECT_GT(bottom.NextDoublePositive(), 0.0);
    EXPECT_EQ(bottom.NextDouble(), 0.0);

    const int before = bottom.draws;
    EXPECT_EQ(bottom.Next(0), 0);
    EXPECT_EQ(bottom.Next(1), 0);
    EXPECT_EQ(bottom.draws, before) << "no draw for 0 and 1";
    EXPECT_EQ(RaisedType([&] { bottom.Next(-1); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedType([&] { bottom.Next(5, 5); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedType([&] { bottom.NextUInt32(3, 3); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedType([&] { bottom.NextBytes(nullptr); }), "System.ArgumentNullException");
}

// Next and NextBytes go through NextDouble.
class HalfTwister final : public MersenneTwister
{
public:
    HalfTwister() : MersenneTwister(3) {}
    double NextDouble() override { return 0.5; }
};

TEST(MersenneTwisterTest, OverridingNextDoubleChangesTheIntegerDraws)
{
    HalfTwister half;
    EXPECT_EQ(half.Next(), 1073741823);
    EXPECT_EQ(half.Next(10), 5);
    EXPECT_EQ(half.Next(10, 20), 15);
    std::vector<uint8_t> bytes(3);
    half.NextBytes(&bytes);
    EXPECT_EQ(bytes, (std::vector<uint8_t>{128, 128, 128}));
    EXPECT_FLOAT_EQ(Game::RandomExtensions::Variance(half, 4), 0);
    EXPECT_FLOAT_EQ(Game::RandomExtensions::Range(half, 2, 4), 3);
}

TEST(ClassLibraryRandomTest, SeededSequencesRepeatAndStayInRange)
{
    ScriptRuntime::Random a(42), b(42);
    for (int i = 0; i < 100; ++i)
    {
        const int32_t value = a.Next(10, 20);
        EXPECT_EQ(value, b.Next(10, 20));
        EXPECT_GE(value, 10);
        EXPECT_LT(value, 20);
    }
    EXPECT_EQ(RaisedType([&] { a.Next(-1); }), "System.ArgumentOutOfRangeException");
    EXPECT_EQ(RaisedType([&] { a.NextBytes(nullptr); }), "System.ArgumentNullException");
    MersenneTwister unseeded;
    (void)unseeded.NextUInt32();
}
}
}
