// The animation set bindings over hand-built clips: the merge key, constant detection and sorting,
// the value layout, the per-clip curve maps and the clip data a bundle may get wrong.
#include "Runtime/Animation/AnimationSetBindings.h"
#include "Runtime/arkimo/animation/Controller.h"
#include "Runtime/arkimo/generic/CRC32.h"
#include "tests/Runtime/Animation/AnimationClipTestSupport.h"
#include "tests/Runtime/Serialize/SerializeTestSupport.h"
#include "tests/Shared/AnimatorClips.h"

#include <gtest/gtest.h>

#include <vector>

using namespace Korvo::Animation;
using korvotest::FloatBinding;
using korvotest::TransformCurveBinding;

namespace
{
class AnimationSetBindingsTest : public ::testing::Test
{
protected:
    void SetUp() override { cliptest::StartUp(); }
    void TearDown() override
    {
        DestroyAnimationSetBindings(m_Set, m_Alloc);
        for (AnimationClip* c : m_Clips)
            DestroySingleObject(c);
    }
    AnimationClip* NewClip(const korvotest::AnimatorClipRecipe& recipe)
    {
        AnimationClip* clip = ProduceObject<AnimationClip>();
        m_Clips.push_back(clip);
        EXPECT_TRUE(korvotest::FillAnimatorClip(*clip, recipe));
        return clip;
    }
    const AnimationSetBindings& Build(const std::vector<AnimationClip*>& clips,
                                      const arkimo::ValueArrayConstant* parameters = nullptr)
    {
        DestroyAnimationSetBindings(m_Set, m_Alloc);
        m_Set = CreateAnimationSetBindings(clips, 1, parameters, m_Alloc);
        EXPECT_NE(m_Set, nullptr);
        return *m_Set;
    }
    const arkimo::ValueConstant& Value(uint32_t i) const
    {
        return m_Set->animationSet->valueArrayConstant->m_ValueArray[i];
    }

    arkimo::memory::ArkimoAllocator m_Alloc{kMemAnimation};
    AnimationSetBindings* m_Set = nullptr;
    std::vector<AnimationClip*> m_Clips;
};

TEST_F(AnimationSetBindingsTest, MergeKeyCountsEulerAsRotationAndIgnoresCustomTypeOnlyForRotations)
{
    const GenericBinding rotation = TransformCurveBinding("A", kBindTransformRotation);
    const GenericBinding euler = TransformCurveBinding("A", kBindTransformEuler, 14);
    EXPECT_TRUE(GenericBindingValueArrayUnique(rotation, euler));
    EXPECT_EQ(GenericBindingValueArrayHash(rotation), GenericBindingValueArrayHash(euler));
    EXPECT_EQ(GenericBindingValueArrayHash(rotation), rotation.path ^ (2u * 0x10001u));
    EXPECT_FALSE(GenericBindingValueArrayUnique(rotation, TransformCurveBinding("A", kBindTransformPosition)));
    EXPECT_FALSE(GenericBindingValueArrayUnique(rotation, TransformCurveBinding("B", kBindTransformRotation)));
    GenericBinding f1 = FloatBinding("A", 23, "m_Value"), f2 = f1;
    f2.customType = 20;
    EXPECT_FALSE(GenericBindingValueArrayUnique(f1, f2));
    f2 = f1;
    f2.isPPtrCurve = 1;
    EXPECT_FALSE(GenericBindingValueArrayUnique(f1, f2));
    f2 = f1;
    f2.script.SetInstanceID(7);
    EXPECT_FALSE(GenericBindingValueArrayUnique(f1, f2));
}

// Clip 1: a quaternion on "A" and a constant position on "B"; clip 2: an Euler rotation on "A" and
// the same constant position on "B".
TEST_F(AnimationSetBindingsTest, QuaternionAndEulerShareOneValueAndAConstantSortsLast)
{
    korvotest::AnimatorClipRecipe one;
    one.bindings = {TransformCurveBinding("A", kBindTransformRotation), TransformCurveBinding("B", kBindTransformPosition)};
    one.dense = {0, 0, 0, 1};
    one.constants = {1, 2, 3};
    korvotest::AnimatorClipRecipe two;
    two.bindings = {TransformCurveBinding("A", kBindTransformEuler, 10 + 4), TransformCurveBinding("B", kBindTransformPosition)};
    two.dense = {10, 20, 30};
    two.constants = {1, 2, 3};
    const AnimationSetBindings& s = Build({NewClip(one), NewClip(two)});

    ASSERT_EQ(s.transformBindingsCount, 2u);
    EXPECT_EQ(s.animatedTransformBindingsCount, 1u);
    EXPECT_EQ(s.transformBindings[0].path, HashCurvePath("A"));
    EXPECT_EQ(s.transformBindings[1].path, HashCurvePath("B"));
    ASSERT_EQ(s.constantValueCount, 3u);
    EXPECT_EQ(s.constantValues[0], 1.0f);
    EXPECT_EQ(s.constantValues[2], 3.0f);

    const arkimo::animation::AnimationSet& set = *s.animationSet;
    ASSERT_EQ(set.valueArrayConstant->m_Count, 2u);
    EXPECT_EQ(Value(0).m_ID, HashCurvePath("A"));
    EXPECT_EQ(Value(0).m_Type, uint32_t(arkimo::kValueQuaternion));
    EXPECT_EQ(Value(0).m_Index, 0u);
    EXPECT_EQ(Value(1).m_ID, HashCurvePath("B"));
    EXPECT_EQ(Value(1).m_Type, uint32_t(arkimo::kValuePosition));
    EXPECT_EQ(set.objectListStride, 4);
    EXPECT_EQ(set.layerCount, 1u);

    const auto& c1 = set.clips[0];
    EXPECT_EQ(c1.rotationCurveIndices[0], 0);
    EXPECT_EQ(c1.eulerCurveIndices[0], -1);
    EXPECT_EQ(c1.eulerRotationOrders[0], 0);
    EXPECT_EQ(c1.positionCurveIndices[0], 4);
    EXPECT_EQ(c1.usedCurveCount, 4u) << "sampling stops after the last animated binding";
    const auto& c2 = set.clips[1];
    EXPECT_EQ(c2.rotationCurveIndices[0], -1);
    EXPECT_EQ(c2.eulerCurveIndices[0], 0);
    EXPECT_EQ(c2.eulerRotationOrders[0], 4);
    EXPECT_EQ(c2.positionCurveIndices[0], 3);
    EXPECT_EQ(c2.usedCurveCount, 3u);
}

TEST_F(AnimationSetBindingsTest, AConstantThatDiffersOrIsSampledElsewhereIsAnimated)
{
    korvotest::AnimatorClipRecipe constant;
    constant.bindings = {TransformCurveBinding("B", kBindTransformPosition), TransformCurveBinding("C", kBindTransformScale)};
    constant.constants = {1, 2, 3, 1, 1, 1};
    korvotest::AnimatorClipRecipe other;
    other.bindings = {TransformCurveBinding("B", kBindTransformPosition), TransformCurveBinding("C", kBindTransformScale)};
    other.dense = {1, 2, 3};         // "B" sampled
    other.constants = {1, 1, 1.5f}; // "C" constant with another value
    const AnimationSetBindings& s = Build({NewClip(constant), NewClip(other)});
    EXPECT_EQ(s.transformBindingsCount, 2u);
    EXPECT_EQ(s.animatedTransformBindingsCount, 2u);
    EXPECT_EQ(s.constantValueCount, 0u);
}

TEST_F(AnimationSetBindingsTest, SortsTransformsByKindThenPathAndLaysOutFloatsObjectsTransforms)
{
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("Z", kBindTransformScale),     TransformCurveBinding("Y", kBindTransformRotation),
                  FloatBinding("", 95, "Speed"),                  FloatBinding("Q", 212, "m_Sprite", 0, true),
                  TransformCurveBinding("X", kBindTransformPosition), TransformCurveBinding("W", kBindTransformPosition)};
    r.dense = std::vector<float>(3 + 4 + 1 + 1 + 3 + 3, 0.0f);
    r.objects = {11, 22, 33};
    const AnimationSetBindings& s = Build({NewClip(r)});
    ASSERT_EQ(s.transformBindingsCount, 4u);
    const uint32_t w = HashCurvePath("W"), x = HashCurvePath("X");
    EXPECT_EQ(s.transformBindings[0].path, std::min(w, x));
    EXPECT_EQ(s.transformBindings[1].path, std::max(w, x));
    EXPECT_EQ(s.transformBindings[2].path, HashCurvePath("Y"));
    EXPECT_EQ(s.transformBindings[3].path, HashCurvePath("Z"));
    ASSERT_EQ(s.genericBindingsCount, 1u);
    ASSERT_EQ(s.genericPPtrBindingsCount, 1u);

    const std::vector<uint32_t> types = {1, 3, 6, 6, 7, 8};
    ASSERT_EQ(s.animationSet->valueArrayConstant->m_Count, uint32_t(types.size()));
    for (size_t i = 0; i < types.size(); i++)
        EXPECT_EQ(Value(uint32_t(i)).m_Type, types[i]) << i;
    EXPECT_EQ(Value(0).m_ID, HashCurvePath("Speed"));
    EXPECT_EQ(Value(3).m_Index, 1u);
    const auto& c = s.animationSet->clips[0];
    EXPECT_EQ(c.scaleCurveIndices[0], 0);
    EXPECT_EQ(c.rotationCurveIndices[0], 3);
    EXPECT_EQ(c.floatCurveIndices[0], 7);
    EXPECT_EQ(c.objectCurveIndices[0], 8);
    ASSERT_EQ(c.objectListCount, 3u);
    EXPECT_EQ(c.objectList[2], 33);
}

TEST_F(AnimationSetBindingsTest, AnimatorFloatsMusclesParametersAndGravityWeight)
{
    GenericBinding muscle = FloatBinding("", 95, "Spine Front-Back");
    muscle.attribute = 3;
    muscle.customType = 8;
    korvotest::AnimatorClipRecipe r;
    r.bindings = {muscle, FloatBinding("", 95, "Speed"), FloatBinding("", 95, "GravityWeight")};
    r.dense = {0.5f, 1.0f, 2.0f};
    r.muscleCurves = {{40, 0}};

    arkimo::memory::ArkimoAllocator alloc(kMemAnimation);
    arkimo::ValueArrayConstant* parameters = arkimo::CreateValueArrayConstant(arkimo::kValueFloat, 2, alloc);
    parameters->m_ValueArray[0].m_ID = HashCurvePath("Other");
    parameters->m_ValueArray[1].m_ID = HashCurvePath("Speed");
    const AnimationSetBindings& s = Build({NewClip(r)}, parameters);
    ASSERT_EQ(s.genericBindingsCount, 2u) << "the muscle has no value";
    EXPECT_EQ(s.animationSet->valueArrayConstant->m_Count, 2u);
    const uint32_t gravity = arkimo::CRCKey(arkimo::eGravityWeight);
    EXPECT_EQ(gravity, HashCurvePath("GravityWeight"));
    const int32_t speedIndex = Value(0).m_ID == HashCurvePath("Speed") ? int32_t(Value(0).m_Index) : int32_t(Value(1).m_Index);
    EXPECT_EQ(s.animationSet->gravityWeightIndex, 1 - speedIndex);
    EXPECT_EQ(s.animationSet->parameterIndexMap[0], -1);
    EXPECT_EQ(s.animationSet->parameterIndexMap[1], speedIndex);
    EXPECT_EQ(s.animationSet->clips[0].usedCurveCount, 3u);
    arkimo::DestroyValueArrayConstant(parameters, alloc);
}

TEST_F(AnimationSetBindingsTest, EmptyListNullClipsAndClipsWithoutMuscleClip)
{
    const AnimationSetBindings& empty = Build({});
    EXPECT_EQ(empty.transformBindingsCount, 0u);
    EXPECT_EQ(empty.genericBindingsCount, 0u);
    EXPECT_EQ(empty.animationSet->valueArrayConstant->m_Count, 0u);
    EXPECT_EQ(empty.animationSet->gravityWeightIndex, -1);

    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("A", kBindTransformPosition)};
    r.dense = {1, 2, 3};
    AnimationClip* bare = ProduceObject<AnimationClip>();
    m_Clips.push_back(bare);
    const AnimationSetBindings& s = Build({nullptr, NewClip(r), bare});
    ASSERT_EQ(s.animationSet->clipCount, 3u);
    EXPECT_EQ(s.animationSet->clips[0].clip, nullptr);
    EXPECT_EQ(s.animationSet->clips[0].positionCurveIndices, nullptr);
    EXPECT_EQ(s.animationSet->clips[1].positionCurveIndices[0], 0);
    EXPECT_EQ(s.animationSet->clips[2].clip, bare);
    EXPECT_EQ(s.animationSet->clips[2].positionCurveIndices, nullptr);
    EXPECT_EQ(s.animationSet->GetClipConstant(2), nullptr);
    DestroyAnimationSetBindings(nullptr, m_Alloc);
}

// Bundled clip data indexes past its curves or names no rotation order: that curve stays unbound.
TEST_F(AnimationSetBindingsTest, BindingsOutsideTheirClipStayUnbound)
{
    korvotest::AnimatorClipRecipe r;
    r.bindings = {TransformCurveBinding("A", kBindTransformPosition), TransformCurveBinding("E", kBindTransformEuler, 99),
                  TransformCurveBinding("T", 9), TransformCurveBinding("B", kBindTransformRotation)};
    r.dense = {1, 2, 3, 0, 0, 0, 0}; // "B" would need curves 7 to 10
    r.muscleCurves = {{5, 1000}};
    serializetest::LogRecorder log;
    const AnimationSetBindings& s = Build({NewClip(r)});
    EXPECT_TRUE(log.Lines().empty()) << "nothing is logged";
    ASSERT_EQ(s.transformBindingsCount, 1u);
    EXPECT_EQ(s.transformBindings[0].path, HashCurvePath("A"));
    EXPECT_EQ(s.animationSet->valueArrayConstant->m_Count, 1u);
    EXPECT_EQ(s.animationSet->clips[0].usedCurveCount, 3u);
}
}
