#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/AnimationCurveUtility.h"

#include <gtest/gtest.h>

#include <limits>

namespace
{
const float kInf = std::numeric_limits<float>::infinity();

AnimationCurve::Keyframe Key(float time, float value, float inSlope = 0.0f, float outSlope = 0.0f)
{
    AnimationCurve::Keyframe k(time, value);
    k.inSlope = inSlope;
    k.outSlope = outSlope;
    return k;
}

// Keys (0, 0) and (1, 1), both slopes 1: the line v = t.
AnimationCurve Line()
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 0, 1, 1));
    curve.AddKey(Key(1, 1, 1, 1));
    return curve;
}

AnimationCurve Wave()
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 0, 0, 2));
    curve.AddKey(Key(0.5f, 1, 0.5f, -1));
    curve.AddKey(Key(1.25f, -0.5f, 0, 0));
    curve.AddKey(Key(2, 0.25f, 1, 1));
    return curve;
}
} // namespace

TEST(AnimationCurve, EvaluatesWithInfinityModes)
{
    struct Case
    {
        const char* what;
        int pre, post;
        float t;
        float expected;
    } cases[] = {
        {"inside", 8, 8, 0.5f, 0.5f},
        {"at the end, clamp", 8, 8, 1.0f, 1.0f},
        {"after the end, clamp", 8, 8, 2.0f, 1.0f},
        {"before the start, clamp", 8, 8, -3.0f, 0.0f},
        {"repeat after the end", 8, 2, 1.25f, 0.25f},
        {"repeat before the start", 2, 8, -2.0f, 0.0f},
        {"repeat before the start, mid-segment", 2, 8, -1.75f, 0.25f},
        {"ping-pong after the end", 8, 4, 1.25f, 0.75f},
        {"default mode repeats", 8, 0, 2.5f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        AnimationCurve curve = Line();
        curve.SetPreInfinity(c.pre);
        curve.SetPostInfinity(c.post);
        EXPECT_NEAR(c.expected, curve.Evaluate(c.t), 1e-5f);
        float uncached;
        curve.EvaluateWithoutCache(c.t, uncached);
        EXPECT_NEAR(c.expected, uncached, 1e-5f);
    }

    AnimationCurve empty;
    EXPECT_EQ(0.0f, empty.Evaluate(3.0f));
    AnimationCurve single;
    single.AddKey(Key(2, 7));
    EXPECT_EQ(7.0f, single.Evaluate(-100.0f));
    EXPECT_EQ(7.0f, single.EvaluateClamp(100.0f));
}

TEST(AnimationCurve, CacheIsFilledOncePerSegmentAndAgreesWithTheUncachedPath)
{
    AnimationCurve curve = Wave();
    curve.Evaluate(0.1f);
    const AnimationCurve::Cache filled = curve.GetCache();
    EXPECT_EQ(0, filled.index);
    EXPECT_EQ(0.0f, filled.time);
    EXPECT_EQ(0.5f, filled.timeEnd);
    curve.Evaluate(0.2f);
    curve.Evaluate(0.3f);
    EXPECT_EQ(0, std::memcmp(&filled, &curve.GetCache(), sizeof filled));

    for (int mode : {2, 4, 8, 0})
    {
        curve.SetPreInfinity(mode);
        curve.SetPostInfinity(mode);
        for (float t = -5.0f; t < 7.0f; t += 0.093f)
        {
            float uncached;
            curve.EvaluateWithoutCache(t, uncached);
            EXPECT_NEAR(uncached, curve.Evaluate(t), 2e-4f) << "mode " << mode << " t " << t;
            // Going backwards exercises the backward neighbour search.
            curve.EvaluateWithoutCache(-t, uncached);
            EXPECT_NEAR(uncached, curve.Evaluate(-t), 2e-4f) << "mode " << mode << " t " << -t;
        }
    }

    // Clamp caches constant extrapolation too.
    curve.SetPostInfinity(8);
    EXPECT_EQ(0.25f, curve.Evaluate(5.0f));
    EXPECT_EQ(kInf, curve.GetCache().timeEnd);
    EXPECT_EQ(0.25f, curve.EvaluateClamp(9.0f));
    EXPECT_EQ(0.0f, curve.EvaluateClamp(-9.0f));
    EXPECT_EQ(-9.0f - 1000.0f, curve.GetClampCache().time);
}

TEST(AnimationCurve, SteppedKeysHoldTheirValue)
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 3, 0, kInf));
    curve.AddKey(Key(1, 5));
    EXPECT_EQ(3.0f, curve.Evaluate(0.7f));
    float uncached;
    curve.EvaluateWithoutCache(0.7f, uncached);
    EXPECT_EQ(3.0f, uncached);

    // Vector curves step per component; quaternion curves step as a whole.
    AnimationCurveVec3 vec;
    AnimationCurveVec3::Keyframe a(0, Vector3f(1, 1, 1)), b(1, Vector3f(3, 3, 3));
    a.outSlope = Vector3f(kInf, 0, 0);
    vec.AddKey(a);
    vec.AddKey(b);
    const Vector3f v = vec.EvaluateClamp(0.5f);
    EXPECT_EQ(1.0f, v.x);
    EXPECT_NEAR(2.0f, v.y, 1e-5f);

    AnimationCurveQuat quat;
    AnimationCurveQuat::Keyframe qa(0, Quaternionf(0, 0, 0, 1)), qb(1, Quaternionf(1, 0, 0, 0));
    qa.outSlope = Quaternionf(0, kInf, 0, 0);
    quat.AddKey(qa);
    quat.AddKey(qb);
    EXPECT_EQ(Quaternionf(0, 0, 0, 1), quat.EvaluateClamp(0.5f));
}

TEST(AnimationCurve, KeysRangesAndWrapModes)
{
    AnimationCurve curve = Line();
    EXPECT_EQ(-1, curve.AddKey(Key(1, 9)));
    EXPECT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(1, curve.AddKey(Key(0.5f, 9)));
    EXPECT_EQ(9.0f, curve.GetKey(1).value);

    struct FindCase
    {
        float t;
        int expected;
    } finds[] = {{-1, -1}, {0, -1}, {0.25f, 0}, {0.5f, 0}, {0.75f, 1}, {1, -1}};
    for (const FindCase& f : finds)
        EXPECT_EQ(f.expected, curve.FindIndex(f.t)) << f.t;

    curve.RemoveKeys(1, 2);
    EXPECT_EQ(2, curve.GetKeyCount());

    AnimationCurve empty;
    EXPECT_EQ(kInf, empty.GetRange().first);
    EXPECT_EQ(-kInf, empty.GetRange().second);
    EXPECT_EQ(-1, empty.FindIndex(0));

    struct WrapCase
    {
        int set, internal, reported;
    } wraps[] = {{4, 0, 4}, {2, 1, 2}, {1, 2, 8}, {3, 2, 8}, {8, 2, 8}, {0, 3, 0}};
    for (const WrapCase& w : wraps)
    {
        curve.SetPostInfinity(w.set);
        EXPECT_EQ(w.internal, curve.GetPostInfinityInternal()) << w.set;
        EXPECT_EQ(w.reported, curve.GetPostInfinity()) << w.set;
        curve.SetPreInfinity(w.set);
        EXPECT_EQ(w.reported, curve.GetPreInfinity()) << w.set;
    }

    AnimationCurve::KeyframeContainer keys = {Key(0, 1), Key(1, std::numeric_limits<float>::quiet_NaN()),
                                              Key(kInf, 2), Key(3, 4)};
    curve.Assign(keys);
    curve.StripInvalidKeys();
    ASSERT_EQ(2, curve.GetKeyCount());
    EXPECT_EQ(0.0f, curve.GetKey(0).time);
    EXPECT_EQ(3.0f, curve.GetKey(1).time);

    AnimationCurve scaled = Line();
    ScaleCurveTime(scaled, 2.0f);
    EXPECT_EQ(2.0f, scaled.GetKey(1).time);
    EXPECT_EQ(0.5f, scaled.GetKey(1).inSlope);
    EXPECT_NEAR(0.5f, scaled.Evaluate(1.0f), 1e-6f);
}

TEST(AnimationCurveUtility, FindClipKeyAndInbetweenKeys)
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 0));
    curve.AddKey(Key(1, 1));
    curve.AddKey(Key(2, 0));
    EXPECT_EQ(0, FindClipKey(curve, 0.5f)); // a tie goes to the earlier key
    EXPECT_EQ(1, FindClipKey(curve, 0.6f));
    EXPECT_EQ(2, FindClipKey(curve, 9.0f));

    const AnimationCurve line = Line();
    const AnimationCurve::Keyframe mid = CalculateInbetweenKey(line.GetKey(0), line.GetKey(1), 0.25f);
    EXPECT_NEAR(0.25f, mid.value, 1e-6f);
    EXPECT_NEAR(1.0f, mid.inSlope, 1e-5f);
    EXPECT_EQ(mid.inSlope, mid.outSlope);

    const AnimationCurve::Keyframe before = CalculateInbetweenKey(line.GetKey(0), line.GetKey(1), -0.5f);
    EXPECT_EQ(0.0f, before.value);
    EXPECT_EQ(0.0f, before.inSlope);
    EXPECT_EQ(0.0f, before.outSlope);
    const AnimationCurve::Keyframe after = CalculateInbetweenKey(line.GetKey(0), line.GetKey(1), 1.5f);
    EXPECT_EQ(1.0f, after.value);

    const AnimationCurve::Keyframe stepped = CalculateInbetweenKey(Key(0, 3, 0, kInf), Key(1, 5), 0.5f);
    EXPECT_EQ(3.0f, stepped.value);
    EXPECT_EQ(kInf, stepped.outSlope);
}

TEST(AnimationCurveUtility, ClipAnimationCurve)
{
    AnimationCurve src;
    src.AddKey(Key(0, 0, 0, 1));
    src.AddKey(Key(1, 1, 1, 1));
    src.AddKey(Key(2, 0, -1, 0));

    AnimationCurve dst;
    ASSERT_TRUE(ClipAnimationCurve(src, dst, 0.5f, 1.5f));
    ASSERT_EQ(3, dst.GetKeyCount());
    EXPECT_EQ(0.0f, dst.GetKey(0).time);
    EXPECT_EQ(0.5f, dst.GetKey(1).time);
    EXPECT_EQ(1.0f, dst.GetKey(2).time);
    EXPECT_EQ(1.0f, dst.GetKey(1).value);
    for (float t = 0.5f; t <= 1.5f; t += 0.125f)
        EXPECT_NEAR(src.EvaluateClamp(t), dst.EvaluateClamp(t - 0.5f), 1e-5f) << t;

    // A window that starts on a key and runs past the end.
    ASSERT_TRUE(ClipAnimationCurve(src, dst, 1.0f, 5.0f));
    ASSERT_EQ(2, dst.GetKeyCount());
    EXPECT_EQ(1.0f, dst.GetKey(1).time);

    AnimationCurve untouched = Line();
    EXPECT_FALSE(ClipAnimationCurve(src, untouched, 0.5f, 0.5005f));
    EXPECT_EQ(2, untouched.GetKeyCount());
    EXPECT_FALSE(ClipAnimationCurve(AnimationCurve(), untouched, 0, 1));
}

TEST(AnimationCurveUtility, LoopingFrameAndLoopSlopes)
{
    AnimationCurve curve;
    curve.AddKey(Key(0, 2, 5, 5));
    curve.AddKey(Key(1, 4, 7, 7));
    AddLoopingFrame(curve, 2.0f);
    ASSERT_EQ(3, curve.GetKeyCount());
    EXPECT_EQ(2.0f, curve.GetKey(2).time);
    EXPECT_EQ(2.0f, curve.GetKey(2).value);
    // Key 0's left neighbour is key 1 one period back: slopes (2 - 4) / 1 and (4 - 2) / 1 average to 0.
    EXPECT_NEAR(0.0f, curve.GetKey(0).outSlope, 1e-6f);
    EXPECT_NEAR(0.0f, curve.GetKey(2).inSlope, 1e-6f);
    EXPECT_EQ(7.0f, curve.GetKey(1).inSlope);

    // An asymmetric loop: the seam slopes continue the neighbouring segments.
    AnimationCurve saw;
    saw.AddKey(Key(0, 0));
    saw.AddKey(Key(1, 3));
    saw.AddKey(Key(3, 0));
    RecalculateSplineSlopeLoop(saw, 0, 0.0f);
    RecalculateSplineSlopeLoop(saw, 2, 0.0f);
    // Left: (0 - 3) / (3 - 1) = -1.5; right: (3 - 0) / 1 = 3.
    EXPECT_NEAR(0.75f, saw.GetKey(0).outSlope, 1e-6f);
    EXPECT_NEAR(0.75f, saw.GetKey(2).inSlope, 1e-6f);
    RecalculateSplineSlopeLoop(saw, 1, 1.0f);
    EXPECT_NEAR(3.0f, saw.GetKey(1).outSlope, 1e-6f); // bias 1 takes the left side only

    AnimationCurveQuat quat;
    const Quaternionf q = Normalize(Quaternionf(0.1f, 0.2f, 0.3f, 0.9f));
    quat.AddKey(AnimationCurveQuat::Keyframe(0, Quaternionf(0, 0, 0, 1)));
    quat.AddKey(AnimationCurveQuat::Keyframe(1, q));
    quat.AddKey(AnimationCurveQuat::Keyframe(2, -q));
    EnsureQuaternionContinuityLoopFrame(quat);
    EXPECT_EQ(q, quat.GetKey(2).value);

    EXPECT_EQ(Quaternionf(0, 0, 0, 0), SafeDeltaDivide(Quaternionf(1, 2, 3, 4), 0.00001f));
    EXPECT_EQ(Quaternionf(0.5f, 1, 1.5f, 2), SafeDeltaDivide(Quaternionf(1, 2, 3, 4), 2.0f));
}
