#include "Runtime/arkimo/animation/BlendTree.h"
#include "Runtime/arkimo/memory/ChainedAllocator.h"

#include "tests/Shared/ArkimoBlendTree.h"
#include "tests/Shared/ConsoleCapture.h"

#include <gtest/gtest.h>

#include <vector>

using namespace arkimo;
using namespace arkimo::animation;
using korvotest::BlendTreeBuilder;
using korvotest::FloatParameters;

namespace
{
class FakeAnimationSet : public AnimationSet
{
public:
    explicit FakeAnimationSet(std::vector<float> lengths)
    {
        for (float l : lengths)
        {
            ClipMuscleConstant c;
            c.m_StartTime = 0.5f;
            c.m_StopTime = 0.5f + l;
            m_Clips.push_back(c);
        }
    }
    uint32_t GetClipCount() const override { return uint32_t(m_Clips.size()); }
    const ClipMuscleConstant* GetClipConstant(int32_t i) const override { return &m_Clips[i]; }

private:
    std::vector<ClipMuscleConstant> m_Clips;
};

class BlendTreeFixture : public ::testing::Test
{
protected:
    BlendTreeFixture() : params({"Speed", "X", "Y", "A", "B"}, alloc) {}

    // The leaf weights by leaf ordinal.
    std::vector<float> Evaluate(const BlendTreeBuilder& b, const AnimationSet* set = nullptr)
    {
        tree = b.Build(alloc);
        EXPECT_TRUE(ValidateBlendTreeConstant(*tree, params.constant, 16, memory::BlobExtent()));
        BlendTreeInput input{params.constant, params.values};
        output = CreateBlendTreeOutput(GetBlendTreeLeafCount(*tree), alloc);
        workspace = CreateBlendTreeWorkspace(GetBlendTreeWorkspaceCount(*tree), alloc);
        EvaluateBlendTree(*tree, input, *output, *workspace, set);
        std::vector<float> weights(GetBlendTreeLeafCount(*tree), 0.0f);
        for (uint32_t i = 0; i < output->m_LeafCapacity && output->m_LeafArray[i].m_ClipIndex != -1; i++)
            weights[output->m_LeafArray[i].m_LeafOrdinal] = output->m_LeafArray[i].m_Weight;
        return weights;
    }
    static void ExpectWeights(const std::vector<float>& w, const std::vector<float>& e, const char* what)
    {
        ASSERT_EQ(w.size(), e.size()) << what;
        for (size_t i = 0; i < e.size(); i++)
            EXPECT_NEAR(w[i], e[i], 1e-5f) << what << " child " << i;
    }
    // A root of the given rule over n leaves.
    static BlendTreeBuilder Flat(uint32_t rootType, uint32_t n, std::vector<Vector2f> positions = {},
                                 std::vector<float> thresholds = {})
    {
        BlendTreeBuilder b;
        const uint32_t root = rootType == kBlend1d
                                  ? b.Node1d(FloatParameters::Id("Speed"), thresholds)
                                  : b.Node2d(rootType, FloatParameters::Id("X"), FloatParameters::Id("Y"), positions);
        for (uint32_t i = 0; i < n; i++)
        {
            const uint32_t leaf = b.Leaf(int32_t(i));
            b.nodeRecipes[root].children.push_back(leaf);
        }
        return b;
    }

    memory::ChainedAllocator alloc;
    FloatParameters params;
    BlendTreeConstant* tree = nullptr;
    BlendTreeOutput* output = nullptr;
    BlendTreeWorkspace* workspace = nullptr;
};
}

TEST_F(BlendTreeFixture, OneDimensionalThresholds)
{
    const struct
    {
        float value;
        std::vector<float> weights;
    } rows[] = {{0.25f, {0.75f, 0.25f, 0}}, {1.5f, {0, 0.5f, 0.5f}}, {-1.0f, {1, 0, 0}}, {3.0f, {0, 0, 1}}, {1.0f, {0, 1, 0}}};
    for (const auto& r : rows)
    {
        params.Set(0, r.value);
        ExpectWeights(Evaluate(Flat(kBlend1d, 3, {}, {0, 1, 2})), r.weights, "1D");
    }
}

TEST_F(BlendTreeFixture, SimpleDirectional)
{
    const std::vector<Vector2f> cross = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const std::vector<Vector2f> centred = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    const struct
    {
        const std::vector<Vector2f>* positions;
        float x, y;
        std::vector<float> weights;
    } rows[] = {
        {&cross, 0.3f, 0.2f, {0.425f, 0.325f, 0.125f, 0.125f}},
        {&cross, 0.0f, 0.0f, {0.25f, 0.25f, 0.25f, 0.25f}},
        {&centred, 0.3f, 0.2f, {0.5f, 0.3f, 0.2f, 0, 0}},
        {&centred, 0.0f, 0.0f, {1, 0, 0, 0, 0}},
    };
    for (const auto& r : rows)
    {
        params.Set(1, r.x);
        params.Set(2, r.y);
        ExpectWeights(Evaluate(Flat(kBlend2dSimpleDirectional, uint32_t(r.positions->size()), *r.positions)), r.weights,
                      "simple directional");
    }
}

TEST_F(BlendTreeFixture, FreeformCartesian)
{
    params.Set(1, -0.5f);
    params.Set(2, 0.1f);
    ExpectWeights(Evaluate(Flat(kBlend2dFreeformCartesian, 5, {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}})),
                  {0.45455f, 0, 0.09091f, 0.45455f, 0}, "cartesian");
}

TEST_F(BlendTreeFixture, FreeformDirectionalOnAChildTakesIt)
{
    const std::vector<Vector2f> ring = {{0, 0}, {1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    params.Set(1, 0.0f);
    params.Set(2, 1.0f);
    const std::vector<float> w = Evaluate(Flat(kBlend2dFreeformDirectional, 5, ring));
    EXPECT_NEAR(w[2], 1.0f, 1e-5f);
    float sum = 0.0f;
    for (float v : w)
        sum += v;
    EXPECT_NEAR(sum, 1.0f, 1e-5f);
}

TEST_F(BlendTreeFixture, DirectWeights)
{
    const struct
    {
        float a, b;
        bool normalize;
        float wa, wb;
    } rows[] = {{0.8f, 0.6f, true, 0.8f / 1.4f, 0.6f / 1.4f},
                {0.8f, 0.6f, false, 0.8f, 0.6f},
                // The negative value counts 0 for its child but lowers the sum below 1: no division.
                {0.9f, -0.3f, true, 0.9f, 0.0f},
                {1.5f, -0.3f, true, 1.5f / 1.2f, 0.0f}};
    for (const auto& r : rows)
    {
        params.Set(3, r.a);
        params.Set(4, r.b);
        BlendTreeBuilder b;
        const uint32_t root = b.Direct({FloatParameters::Id("A"), FloatParameters::Id("B")}, r.normalize);
        b.nodeRecipes[root].children = {b.Leaf(0), b.Leaf(1)};
        ExpectWeights(Evaluate(b), {r.wa, r.wb}, "direct");
    }
}

TEST_F(BlendTreeFixture, SingleChildTakesEverything)
{
    params.Set(0, 7.0f);
    params.Set(1, -3.0f);
    params.Set(2, 2.0f);
    ExpectWeights(Evaluate(Flat(kBlend1d, 1, {}, {0.5f})), {1}, "1D");
    for (uint32_t type : {kBlend2dSimpleDirectional, kBlend2dFreeformDirectional, kBlend2dFreeformCartesian})
        ExpectWeights(Evaluate(Flat(type, 1, {{0.5f, 0.5f}})), {1}, "2D");
}

TEST_F(BlendTreeFixture, DurationAndSpeedScale)
{
    const FakeAnimationSet set({1.0f, 2.0f});
    for (float value : {0.0f, 0.3f, 1.0f})
    {
        params.Set(0, value);
        BlendTreeBuilder b = Flat(kBlend1d, 0, {}, {0, 1});
        b.nodeRecipes[0].children = {b.Leaf(0, 1.0f), b.Leaf(1, 0.5f)};
        Evaluate(b, &set);
        EXPECT_NEAR(output->m_Duration, 1.0f, 1e-6f) << value;
    }
    EXPECT_EQ(output->m_LeafArray[0].m_SpeedScale, 2.0f);

    // Weights summing to 0.5 report twice the weighted duration; a sum of 0 reports 1.
    for (float weight : {0.5f, 0.0f})
    {
        params.Set(3, weight);
        BlendTreeBuilder b;
        b.nodeRecipes.clear();
        const uint32_t root = b.Direct({FloatParameters::Id("A")}, false);
        b.nodeRecipes[root].children = {b.Leaf(1, 1.0f)};
        Evaluate(b, &set);
        EXPECT_NEAR(output->m_Duration, weight > 0.0f ? 2.0f : 1.0f, 1e-6f) << weight;
    }
}

TEST_F(BlendTreeFixture, FiveRulesInOnePassParentFirst)
{
    params.Set(0, 0.25f);
    params.Set(1, 0.3f);
    params.Set(2, 0.2f);
    params.Set(3, 0.5f);
    params.Set(4, 0.5f);
    BlendTreeBuilder b;
    const uint32_t a = FloatParameters::Id("A"), x = FloatParameters::Id("X"), y = FloatParameters::Id("Y");
    const uint32_t root = b.Direct({a, a, a, a}, false);
    const uint32_t one = b.Node1d(FloatParameters::Id("Speed"), {0, 1});
    const uint32_t simple = b.Node2d(kBlend2dSimpleDirectional, x, y, {{1, 0}, {0, 1}, {-1, 0}, {0, -1}});
    const uint32_t cart = b.Node2d(kBlend2dFreeformCartesian, x, y, {{0, 0}, {1, 0}});
    const uint32_t polar = b.Node2d(kBlend2dFreeformDirectional, x, y, {{1, 0}, {-1, 0}});
    b.nodeRecipes[root].children = {one, simple, cart, polar};
    for (uint32_t node : {one, simple, cart, polar})
        for (size_t i = 0; i < (node == simple ? 4u : 2u); i++)
        {
            const uint32_t leaf = b.Leaf(int32_t(b.nodeRecipes.size()));
            b.nodeRecipes[node].children.push_back(leaf);
        }
    const std::vector<float> w = Evaluate(b);
    ASSERT_EQ(w.size(), 10u);
    ExpectWeights({w[0], w[1]}, {0.375f, 0.125f}, "1D under 0.5");
    ExpectWeights({w[2], w[3], w[4], w[5]}, {0.2125f, 0.1625f, 0.0625f, 0.0625f}, "simple under 0.5");
    EXPECT_NEAR(w[6] + w[7], 0.5f, 1e-5f);
    EXPECT_NEAR(w[8] + w[9], 0.5f, 1e-5f);
    for (uint32_t i = 0; i + 1 < output->m_LeafCapacity && output->m_LeafArray[i + 1].m_ClipIndex != -1; i++)
        EXPECT_LT(output->m_LeafArray[i].m_LeafOrdinal, output->m_LeafArray[i + 1].m_LeafOrdinal);
}

// A node whose parameter is missing reads 0, and one of an unknown rule gives no weight; neither
// passes on the factors its predecessor left behind.
TEST_F(BlendTreeFixture, MissingParameterAndUnknownRuleComputeTheirOwnFactors)
{
    params.Set(3, 0.7f);
    params.Set(4, 0.3f);
    for (bool unknown : {false, true})
    {
        BlendTreeBuilder b;
        const uint32_t root = b.Direct({FloatParameters::Id("A"), FloatParameters::Id("B")}, false);
        const uint32_t node = b.Node1d(FloatParameters::Id("NoSuchParameter"), {0, 1});
        const uint32_t other = b.Leaf(9);
        b.nodeRecipes[root].children = {node, other};
        b.nodeRecipes[node].children = {b.Leaf(0), b.Leaf(1)};
        tree = b.Build(alloc);
        if (unknown)
            tree->m_NodeArray[node]->m_BlendType = 7;
        BlendTreeInput input{params.constant, params.values};
        output = CreateBlendTreeOutput(GetBlendTreeLeafCount(*tree), alloc);
        workspace = CreateBlendTreeWorkspace(GetBlendTreeWorkspaceCount(*tree), alloc);
        EvaluateBlendTree(*tree, input, *output, *workspace, nullptr);
        EXPECT_EQ(output->m_LeafArray[0].m_ClipIndex, 9); // ordinal 0: the sibling leaf
        EXPECT_NEAR(output->m_LeafArray[0].m_Weight, 0.3f, 1e-6f);
        if (unknown)
            EXPECT_EQ(output->m_LeafArray[1].m_ClipIndex, -1);
        else
        {
            EXPECT_EQ(output->m_LeafArray[1].m_ClipIndex, 0);
            EXPECT_NEAR(output->m_LeafArray[1].m_Weight, 0.7f, 1e-6f);
            EXPECT_EQ(output->m_LeafArray[2].m_ClipIndex, -1);
        }
    }
}

TEST_F(BlendTreeFixture, ValidationRejectsOutOfRangeTrees)
{
    BlendTreeBuilder b = Flat(kBlend1d, 2, {}, {0, 1});
    const struct
    {
        const char* what;
        void (*spoil)(BlendTreeConstant&);
    } cases[] = {
        {"names child", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_ChildIndices[1] = 9; }},
        {"names child", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_ChildIndices[0] = 0; }},
        {"names clip", [](BlendTreeConstant& t) { t.m_NodeArray[1]->m_ClipIndex = 16; }},
        {"names clip", [](BlendTreeConstant& t) { t.m_NodeArray[1]->m_ClipIndex = -5; }},
        {"blend type 5", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_BlendType = 5; }},
        {"thresholds", [](BlendTreeConstant& t) { t.m_NodeArray[0]->m_Blend1dData->m_ChildThresholdsCount = 1; }},
    };
    for (const auto& c : cases)
    {
        BlendTreeConstant* t = b.Build(alloc);
        c.spoil(*t);
        ConsoleCapture console;
        EXPECT_FALSE(ValidateBlendTreeConstant(*t, params.constant, 16, memory::BlobExtent())) << c.what;
        EXPECT_NE(console.Text().find(c.what), std::string::npos) << console.Text();
    }
    // A parameter whose slot lies beyond the float block.
    BlendTreeConstant* t = b.Build(alloc);
    params.constant->m_ValueArray[0].m_Index = 40;
    ConsoleCapture console;
    EXPECT_FALSE(ValidateBlendTreeConstant(*t, params.constant, 16, memory::BlobExtent()));
    EXPECT_NE(console.Text().find("float slot"), std::string::npos);
    params.constant->m_ValueArray[0].m_Index = 0;
    EXPECT_TRUE(ValidateBlendTreeConstant(*t, params.constant, 16, memory::BlobExtent()));
}
