#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using serializetest::LogRecorder;

namespace
{
QuaternionCurve Curve(std::initializer_list<float> times, Quaternionf value = Quaternionf(0, 0, 0, 1))
{
    QuaternionCurve record;
    record.path = "Root/Child";
    AnimationCurveQuat::KeyframeContainer keys;
    for (float t : times)
        keys.push_back(AnimationCurveQuat::Keyframe(t, value));
    record.curve.Assign(keys);
    return record;
}

std::vector<uint8_t> Bytes(const dynamic_array<uint8_t>& data) { return std::vector<uint8_t>(data.begin(), data.end()); }
}

TEST(CompressedAnimationCurve, TimesAreHundredthsTruncatedAndDeltaCoded)
{
    CompressedAnimationCurve packed;
    packed.CompressQuatCurve(Curve({0.0f, 0.5f, 1.25f}));
    EXPECT_EQ(3u, packed.m_Times.m_NumItems);
    EXPECT_EQ(7, packed.m_Times.m_BitSize);
    EXPECT_EQ((std::vector<uint8_t>{0x00, 0xd9, 0x12}), Bytes(packed.m_Times.m_Data));
    uint32_t deltas[3];
    packed.m_Times.UnpackInts(deltas);
    EXPECT_EQ(50u, deltas[1]);
    EXPECT_EQ(75u, deltas[2]);

    QuaternionCurve back;
    packed.CompressQuatCurve(Curve({0.29f}));
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    EXPECT_FLOAT_EQ(0.28f, back.curve.GetKey(0).time);

    // Negative times come back shifted to start at 0.
    packed.CompressQuatCurve(Curve({-0.5f, 0.5f}));
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    EXPECT_FLOAT_EQ(0.0f, back.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, back.curve.GetKey(1).time);
}

TEST(CompressedAnimationCurve, LoadedNaNAndHugeTimesQuantizeWithinRange)
{
    QuaternionCurve record = Curve({0.0f});
    AnimationCurveQuat::KeyframeContainer keys;
    keys.push_back(AnimationCurveQuat::Keyframe(std::nanf(""), Quaternionf(0, 0, 0, 1)));
    keys.push_back(AnimationCurveQuat::Keyframe(1e30f, Quaternionf(std::nanf(""), 0, 0, 1)));
    record.curve.Assign(keys);
    CompressedAnimationCurve packed;
    packed.CompressQuatCurve(record);
    uint32_t deltas[2];
    packed.m_Times.UnpackInts(deltas);
    EXPECT_EQ(0u, deltas[0]);
    EXPECT_EQ(UINT32_MAX, deltas[1]);
}

TEST(CompressedAnimationCurve, QuaternionsAreSmallestThree)
{
    PackedQuatVector v;
    const Quaternionf quats[2] = {Quaternionf(0, 0, 0, -1), Quaternionf(0.5f, 0.5f, 0.5f, 0.5f)};
    v.PackQuats(quats, 2);
    uint32_t word;
    std::memcpy(&word, v.m_Data.data(), 4);
    EXPECT_EQ(0x7fdff7ffu, word);
    std::memcpy(&word, v.m_Data.data() + 4, 4);
    EXPECT_EQ(0u, word & 3u); // ties keep x

    CompressedAnimationCurve packed;
    packed.CompressQuatCurve(Curve({0.0f}, quats[0]));
    QuaternionCurve back;
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    const Quaternionf q = back.curve.GetKey(0).value;
    EXPECT_NEAR(0.0f, q.x, 2.0f / 511);
    EXPECT_NEAR(0.0f, q.y, 2.0f / 511);
    EXPECT_NEAR(0.0f, q.z, 2.0f / 511);
    EXPECT_NEAR(-1.0f, q.w, 2.0f / 511);
}

TEST(CompressedAnimationCurve, SlopesTakeFourOrEightValuesAKey)
{
    PackedFloatVector floats;
    const float values[4] = {0, 1, 0.5f, 0.25f};
    floats.PackFloats(values, 1, sizeof(float), 4, 6, false);
    EXPECT_EQ((std::vector<uint8_t>{0xc0, 0x0f, 0x42}), Bytes(floats.m_Data));
    float out[4];
    floats.UnpackFloats(out, 1, sizeof(float), 0, -1);
    EXPECT_NEAR(0.507937f, out[2], 1e-6f);
    EXPECT_NEAR(0.253968f, out[3], 1e-6f);

    QuaternionCurve same = Curve({0.0f, 1.0f});
    same.curve.GetKey(0).inSlope = same.curve.GetKey(0).outSlope = Quaternionf(1, 0, 0, 0);
    CompressedAnimationCurve packed;
    packed.CompressQuatCurve(same);
    EXPECT_EQ(8u, packed.m_Slopes.m_NumItems);
    QuaternionCurve back;
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    EXPECT_FLOAT_EQ(1.0f, back.curve.GetKey(0).outSlope.x);

    same.curve.GetKey(1).outSlope.z = 0.5f;
    packed.CompressQuatCurve(same);
    EXPECT_EQ(16u, packed.m_Slopes.m_NumItems);
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    EXPECT_NEAR(0.5f, back.curve.GetKey(1).outSlope.z, 1.0f / 63);
    EXPECT_NEAR(0.0f, back.curve.GetKey(1).inSlope.z, 1.0f / 63);

    // Equal values everywhere: no slope bits, no bytes.
    packed.CompressQuatCurve(Curve({0.0f, 1.0f}));
    EXPECT_EQ(0, packed.m_Slopes.m_BitSize);
    EXPECT_TRUE(packed.m_Slopes.m_Data.empty());
}

TEST(CompressedAnimationCurve, EmptyCurvesAndTheDefaultRotationOrder)
{
    CompressedAnimationCurve packed;
    QuaternionCurve empty = Curve({});
    empty.curve.SetRotationOrder(0);
    packed.CompressQuatCurve(empty);
    EXPECT_EQ(6, packed.m_Slopes.m_BitSize);
    EXPECT_EQ(std::numeric_limits<float>::infinity(), packed.m_Slopes.m_Start);
    EXPECT_EQ(-std::numeric_limits<float>::infinity(), packed.m_Slopes.m_Range);
    QuaternionCurve back;
    ASSERT_TRUE(packed.DecompressQuatCurve(back));
    EXPECT_EQ(0, back.curve.GetKeyCount());
    EXPECT_EQ(AnimationCurveQuat().GetRotationOrder(), back.curve.GetRotationOrder());
    EXPECT_EQ("Root/Child", back.path);
}

TEST(CompressedAnimationCurve, InconsistentRecordsAreRefused)
{
    CompressedAnimationCurve good;
    good.CompressQuatCurve(Curve({0.0f, 0.5f}));
    struct Case
    {
        const char* name;
        void (*spoil)(CompressedAnimationCurve&);
    };
    const Case kCases[] = {
        {"time count", [](CompressedAnimationCurve& c) { c.m_Times.m_NumItems = 1000; }},
        {"time bits", [](CompressedAnimationCurve& c) { c.m_Times.m_BitSize = 40; }},
        {"value bytes", [](CompressedAnimationCurve& c) { c.m_Values.m_NumItems = 3; }},
        {"slope count", [](CompressedAnimationCurve& c) { c.m_Slopes.m_NumItems = 5; }},
        {"slope bits", [](CompressedAnimationCurve& c) { c.m_Slopes.m_BitSize = 33; }},
        {"nan range", [](CompressedAnimationCurve& c) { c.m_Slopes.m_Range = std::nanf(""); }},
    };
    for (const Case& c : kCases)
    {
        CompressedAnimationCurve bad = good;
        c.spoil(bad);
        QuaternionCurve back = Curve({1.0f});
        EXPECT_FALSE(bad.DecompressQuatCurve(back)) << c.name;
        EXPECT_EQ(0, back.curve.GetKeyCount()) << c.name;
    }
}

TEST(CompressedAnimationCurve, TheClipReportsNegativeTimesOncePerCall)
{
    cliptest::StartUp();
    AnimationClip* clip = ProduceObject<AnimationClip>();
    clip->SetName("jump");
    clip->GetRotationCurves().push_back(Curve({-0.5f, 0.5f}));
    clip->GetRotationCurves().push_back(Curve({-0.25f}));
    LogRecorder log;
    std::vector<CompressedAnimationCurve> packed;
    clip->CompressCurves(packed);
    EXPECT_EQ(2u, packed.size());
    EXPECT_EQ(1u, log.Count("Animation Clip jump contains negative time keys. This may cause your animation to look "
                            "wrong, as negative time keys are not supported in compressed animation clips!"));
    ASSERT_TRUE(clip->DecompressCurves(packed));
    EXPECT_FLOAT_EQ(1.0f, clip->GetRotationCurves()[0].curve.GetKey(1).time);
    DestroySingleObject(clip);
}
