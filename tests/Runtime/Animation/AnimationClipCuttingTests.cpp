#include "Runtime/Animation/AnimationClipCutting.h"
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"

#include <gtest/gtest.h>

namespace
{
class ClipCutting : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { cliptest::StartUp(); }
    ~ClipCutting() override
    {
        DestroySingleObject(source);
        DestroySingleObject(destination);
    }
    void SetUp() override
    {
        source = ProduceObject<AnimationClip>();
        destination = ProduceObject<AnimationClip>();
        source->SetSampleRate(30.0f);
        QuaternionCurve rotation;
        rotation.path = "Root";
        rotation.hash = 7;
        for (float t : {0.0f, 1.0f, 2.0f, 3.0f})
            rotation.curve.AddKey(AnimationCurveQuat::Keyframe(t, Quaternionf(0, 0, 0, 1)));
        rotation.curve.SetRotationOrder(2);
        source->GetRotationCurves().push_back(rotation);
        Vector3Curve late;
        late.path = "Late";
        late.curve.AddKey(AnimationCurveVec3::Keyframe(5.0f, Vector3f(1, 1, 1)));
        late.curve.AddKey(AnimationCurveVec3::Keyframe(6.0f, Vector3f(2, 2, 2)));
        source->GetPositionCurves().push_back(late);
        source->GetEulerCurves().push_back(Vector3Curve());
        source->GetEulerCurves()[0].curve.AddKey(AnimationCurveVec3::Keyframe(0.0f, Vector3f(0, 0, 0)));
        source->GetEulerCurves()[0].curve.AddKey(AnimationCurveVec3::Keyframe(4.0f, Vector3f(4, 0, 0)));
        source->GetScaleCurves().push_back(source->GetEulerCurves()[0]);
        FloatCurve f;
        f.path = "Root/Child";
        f.attribute = "m_Intensity";
        f.classID = 108;
        f.script.SetInstanceID(12);
        f.curve.AddKey(AnimationCurve::Keyframe(0.0f, 0.0f));
        f.curve.AddKey(AnimationCurve::Keyframe(3.0f, 3.0f));
        source->GetFloatCurves().push_back(f);
        source->GetPPtrCurves().push_back(PPtrCurve());
        source->GetPPtrCurves()[0].curve.push_back(PPtrKeyframe{1.5f, {}});
        source->GetEvents().emplace_back();
        source->GetEvents()[0].time = 1.5f;
    }
    AnimationClip* source = nullptr;
    AnimationClip* destination = nullptr;
};
}

TEST_F(ClipCutting, CutsEveryKeyedCurveKindButObjectCurvesAndEvents)
{
    ClipAnimation(*source, *destination, 2.0f, 1.0f, false);
    ASSERT_EQ(1u, destination->GetRotationCurves().size());
    const QuaternionCurve& r = destination->GetRotationCurves()[0];
    EXPECT_EQ("Root", r.path);
    EXPECT_EQ(7, r.hash);
    EXPECT_EQ(2, r.curve.GetRotationOrder());
    ASSERT_EQ(2, r.curve.GetKeyCount());
    EXPECT_FLOAT_EQ(0.0f, r.curve.GetKey(0).time);
    EXPECT_FLOAT_EQ(1.0f, r.curve.GetKey(1).time);
    EXPECT_EQ(8, r.curve.GetPreInfinity()); // wrap 1 is stored as clamp
    EXPECT_EQ(8, r.curve.GetPostInfinity());
    EXPECT_TRUE(destination->GetPositionCurves().empty()); // no keys in the window
    EXPECT_EQ(1u, destination->GetEulerCurves().size());
    EXPECT_EQ(1u, destination->GetScaleCurves().size());
    ASSERT_EQ(1u, destination->GetFloatCurves().size());
    const FloatCurve& f = destination->GetFloatCurves()[0];
    EXPECT_EQ("m_Intensity", f.attribute);
    EXPECT_EQ(108, f.classID);
    EXPECT_EQ(12, f.script.GetInstanceID());
    EXPECT_FLOAT_EQ(source->GetFloatCurves()[0].curve.Evaluate(2.0f), f.curve.GetKey(1).value);
    EXPECT_TRUE(destination->GetPPtrCurves().empty());
    EXPECT_TRUE(destination->GetEvents().empty());

    // Appended, not replaced.
    ClipAnimation(*source, *destination, 1.0f, 2.0f, false);
    EXPECT_EQ(2u, destination->GetRotationCurves().size());
    EXPECT_EQ(2u, destination->GetFloatCurves().size());
}

TEST_F(ClipCutting, LoopFramesAndTinyWindows)
{
    ClipAnimation(*source, *destination, 1.0f, 2.0f, true);
    const AnimationCurveQuat& r = destination->GetRotationCurves()[0].curve;
    ASSERT_EQ(3, r.GetKeyCount());
    EXPECT_FLOAT_EQ(1.0f + 1.0f / 30.0f, r.GetKey(2).time);

    AnimationClip* empty = ProduceObject<AnimationClip>();
    ClipAnimation(*source, *empty, 1.0f, 1.0005f, true);
    EXPECT_TRUE(empty->GetRotationCurves().empty() && empty->GetFloatCurves().empty() &&
                empty->GetEulerCurves().empty());
    DestroySingleObject(empty);
}
