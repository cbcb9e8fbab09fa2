#include "Runtime/arkimo/animation/Controller.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"
#include "Runtime/Serialize/TransferFunctions/TransferNameConversions.h"
#include "tests/Shared/ArkimoController.h"
#include "tests/Shared/ArkimoMuscleClip.h"
#include "tests/Shared/ArkimoStateMachine.h"

#include <gtest/gtest.h>

using namespace arkimo;
using namespace arkimo::animation;
using korvotest::StateMachineRecipe;

using korvotest::BuildController;

TEST(ControllerData, RecordsFromAConstantWithTheirDefaults)
{
    memory::ChainedAllocator alloc;
    korvotest::Parameters params({{"Speed", kValueFloat}, {"Jump", kValueTrigger}, {"Grounded", kValueBool},
                                  {"Mode", kValueInt}},
                                 alloc);
    params.SetFloat("Speed", 2.5f);
    params.SetBool("Grounded", true);
    StateMachineRecipe walk;
    walk.AddState("Idle", 0);
    StateMachineRecipe::State& blend = walk.AddState("Move", 1);
    blend.trees[0] = korvotest::BlendTreeBuilder();
    const uint32_t a = blend.trees[0].Leaf(1);
    const uint32_t b = blend.trees[0].Leaf(2);
    const uint32_t c3 = blend.trees[0].Leaf(3);
    blend.trees[0].Node1d(0, {0.0f, 1.0f, 2.0f});
    (void)a, (void)b, (void)c3;
    StateMachineRecipe plain;
    plain.motionSets = 2;
    plain.AddState("Only", 0).treeIndex = {-1, -1};
    ControllerConstant* c = BuildController({walk, plain}, params, {1.0f, 0.25f}, alloc);

    ControllerInput* input = CreateControllerInput(c, alloc);
    EXPECT_EQ(input->m_Speed, 1.0f);
    EXPECT_EQ(input->m_Flags, 0u);
    ASSERT_EQ(input->m_LayerCount, 2u);
    EXPECT_EQ(input->m_GotoStateInfos[1].m_StateID, 0u);

    ControllerMemory* memory = CreateControllerMemory(c, alloc);
    ASSERT_EQ(memory->m_StateMachineCount, 2u);
    ASSERT_EQ(memory->m_LayerCount, 2u);
    EXPECT_EQ(memory->m_LayerWeights[0], 1.0f);
    EXPECT_EQ(memory->m_LayerWeights[1], 0.25f);
    EXPECT_EQ(memory->m_FirstEval, 0);
    EXPECT_FALSE(memory->m_InPlayback);
    EXPECT_EQ(memory->m_StateMachineMemory[1]->m_MotionSetCount, 2u);
    EXPECT_EQ(memory->m_Values->m_FloatValues[params.Value("Speed").m_Index], 2.5f);
    EXPECT_EQ(memory->m_Values->m_BoolValues[params.Value("Grounded").m_Index], 1);

    ControllerWorkspace* workspace = CreateControllerWorkspace(c, alloc);
    ASSERT_EQ(workspace->m_StateMachineCount, 2u);
    EXPECT_EQ(GetMaxBlendTreeNodeCount(*c->m_StateMachineArray[0]), 4u);
    // States without blend trees: created for 0 nodes.
    EXPECT_EQ(GetMaxBlendTreeNodeCount(*c->m_StateMachineArray[1]), 0u);
    EXPECT_NE(workspace->m_StateMachineOutput[1], nullptr);
    EXPECT_NE(workspace->m_StateMachineWorkspace[1], nullptr);
    ASSERT_EQ(workspace->m_BoolTriggerCount, 2u);
    EXPECT_EQ(workspace->m_BoolTriggerFlags[0] | workspace->m_BoolTriggerFlags[1], 0);
    ASSERT_EQ(workspace->m_MotionSetScratchCount, 2u);
    EXPECT_EQ(workspace->m_MotionSetScratch[1], 0);

    DestroyControllerWorkspace(workspace, alloc);
    DestroyControllerMemory(memory, alloc);
    DestroyControllerInput(input, alloc);
    DestroyControllerWorkspace(nullptr, alloc);
    DestroyControllerMemory(nullptr, alloc);
    DestroyControllerInput(nullptr, alloc);
    DestroyControllerConstant(nullptr, alloc);

    // Without bool or trigger parameters there are no flags.
    korvotest::Parameters floats({{"Speed", kValueFloat}}, alloc);
    ControllerConstant* noFlags = BuildController({walk}, floats, {1.0f}, alloc);
    ControllerWorkspace* w = CreateControllerWorkspace(noFlags, alloc);
    EXPECT_EQ(w->m_BoolTriggerFlags, nullptr);
    DestroyControllerWorkspace(w, alloc);
}

TEST(ControllerData, InputAndWorkspaceFromALabelAllocatorFreeEverything)
{
    memory::ChainedAllocator constants;
    korvotest::Parameters params({{"Jump", kValueTrigger}}, constants);
    StateMachineRecipe walk;
    walk.AddState("Idle", 0);
    ControllerConstant* c = BuildController({walk, walk}, params, {1.0f, 0.5f, 0.0f}, constants);
    // The input and workspace hold plain pointers; the memory, relative ones, so it comes from a
    // chained allocator.
    memory::ArkimoAllocator alloc(kMemAnimation);
    memory::ChainedAllocator chained;
    for (int i = 0; i < 3; i++)
    {
        ControllerInput* input = CreateControllerInput(c, alloc);
        ControllerWorkspace* workspace = CreateControllerWorkspace(c, alloc);
        ControllerMemory* memory = CreateControllerMemory(c, chained);
        ASSERT_NE(input, nullptr);
        ASSERT_NE(workspace, nullptr);
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(memory->m_LayerWeights[1], 0.5f);
        DestroyControllerMemory(memory, chained);
        DestroyControllerWorkspace(workspace, alloc);
        DestroyControllerInput(input, alloc);
    }
}

TEST(AnimationSetData, CreatedEmptyAndItsMemorySizedByTheLargestClip)
{
    memory::ArkimoAllocator alloc(kMemAnimation);
    AnimationSet* set = CreateAnimationSet(3, 2, 4, alloc);
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set->clipCount, 3u);
    EXPECT_EQ(set->layerCount, 2u);
    EXPECT_EQ(set->gravityWeightIndex, -1);
    EXPECT_EQ(set->objectListStride, -1);
    EXPECT_FALSE(set->hasRootMotionCurves);
    EXPECT_EQ(set->valueArrayConstant, nullptr);
    for (uint32_t i = 0; i < 4; i++)
        EXPECT_EQ(set->parameterIndexMap[i], -1);
    EXPECT_EQ(set->layerValueMasks[1], nullptr);
    EXPECT_EQ(set->clips[2].clip, nullptr);
    EXPECT_EQ(set->clips[2].usedCurveCount, 0u);

    // Records 0 and 2 play muscle clips of 3 and 1 curves; record 1 has none.
    memory::ChainedAllocator clips;
    korvotest::MuscleClipRecipe three;
    for (int row : {0, 1, 2})
        three.channels.push_back({row, [](float t) { return t; }});
    korvotest::MuscleClipRecipe one;
    one.channels.push_back({0, [](float t) { return t; }});
    const ClipMuscleConstant* a = korvotest::BuildMuscleClip(three, clips);
    const ClipMuscleConstant* b = korvotest::BuildMuscleClip(one, clips);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    AnimationClip* const someClip = reinterpret_cast<AnimationClip*>(uintptr_t(0x10));
    set->clips[0] = {someClip, a, 2};
    set->clips[1] = {nullptr, b, 7};
    set->clips[2] = {someClip, b, 1};
    set->clips[0].floatCurveIndices = alloc.ConstructArray<int16_t>(3);
    EXPECT_EQ(set->GetClipConstant(1), nullptr);
    EXPECT_EQ(set->GetClipConstant(2), b);
    EXPECT_EQ(set->GetClipConstant(3), nullptr);

    AnimationSetMemory* own = CreateAnimationSetMemory(set, false, alloc);
    ASSERT_NE(own, nullptr);
    EXPECT_NE(own->clipMemories[0], nullptr);
    EXPECT_EQ(own->clipMemories[1], nullptr);
    EXPECT_NE(own->clipMemories[2], nullptr);
    EXPECT_NE(own->clipOutput, nullptr);
    EXPECT_GT(GetClipCurveCount(*a), GetClipCurveCount(*b));
    AnimationSetMemory* bound = CreateAnimationSetMemory(set, true, alloc);
    ASSERT_NE(bound, nullptr);
    EXPECT_NE(bound->clipMemories[2], nullptr);
    DestroyAnimationSetMemory(bound, alloc);
    DestroyAnimationSetMemory(own, alloc);
    DestroyAnimationSetMemory(nullptr, alloc);
    DestroyAnimationSet(set, alloc);
    DestroyAnimationSet(nullptr, alloc);
}

TEST(ControllerData, OldLayerFieldNamesAreRegistered)
{
    InitializeGlobalNameConversion();
    ControllerConstant::InitializeClass();
    GlobalNameConversionsReader lock;
    const AllowNameConversions* table = GetGlobalAllowNameConversions();
    ASSERT_NE(table, nullptr);
    EXPECT_NE(table->Find("ControllerConstant", "m_LayerCount"), nullptr);
    EXPECT_NE(table->Find("ControllerConstant", "m_LayerArray"), nullptr);
}
