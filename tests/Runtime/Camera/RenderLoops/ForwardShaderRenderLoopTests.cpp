// The forward loop's rules that need no drawing: pass suitability, the entry words and light-mode
// names, the number of extra sort jobs, the LOD-fade and light-block state comparison, and the two
// sort orders, each key shown by a pair of objects that differ in it alone.

#include "tests/Runtime/Camera/RenderLoops/RenderLoopTestSupport.h"

#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using Vistrel::kPassAlways;
using Vistrel::kPassForwardAdd;
using Vistrel::kPassForwardBase;
using Vistrel::kPassVertex;
using Vistrel::kPassVertexLM;
using Vistrel::kPassVertexLMRGBM;

TEST(ForwardPassRules, PassSuitability)
{
    struct Case
    {
        unsigned options, required;
        ShaderPassType type;
        bool lightmapped, rgbm, vertexLit, additional, suitable;
    };
    const Case cases[] = {
        {0, 1, kPassAlways, false, false, false, false, false}, // a required option is missing
        {1, 1, kPassAlways, false, false, false, false, true},
        {0, 0, kPassAlways, false, false, true, false, true},
        {0, 0, kPassVertex, false, false, true, false, true},
        {0, 0, kPassVertex, true, false, true, false, false},
        {0, 0, kPassVertexLM, true, false, true, false, true},
        {0, 0, kPassVertexLM, true, true, true, false, false},
        {0, 0, kPassVertexLMRGBM, true, true, true, false, true},
        {0, 0, kPassVertexLMRGBM, true, false, true, false, false},
        {0, 0, kPassVertexLM, false, false, true, false, false},
        {0, 0, kPassForwardBase, false, false, true, false, false},
        {0, 0, kPassForwardBase, false, false, false, false, true},
        {0, 0, kPassForwardAdd, false, false, false, false, false},
        {0, 0, kPassForwardAdd, false, false, false, true, true},
        {0, 0, kPassVertex, false, false, false, false, false},
        {0, 0, Vistrel::kPassShadowCaster, false, false, false, true, false},
        {0, 0, Vistrel::kPassPrepassBase, false, false, false, true, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsPassSuitable(c.options, c.required, c.type, c.lightmapped, c.rgbm, c.vertexLit, c.additional),
                  c.suitable)
            << "type " << c.type << " lightmapped " << c.lightmapped << " rgbm " << c.rgbm << " vertexLit "
            << c.vertexLit;
}

// The camera's opaque sort mode against the device: on a GPU that removes hidden surfaces itself
// (every OpenGL ES device here) the default puts state before distance.
TEST(ForwardPassRules, OpaqueSortModes)
{
    struct Case
    {
        int mode;
        bool hiddenSurfaceRemoval, byDistance;
    };
    const Case cases[] = {{0, false, true}, {0, true, false}, {1, false, true}, {1, true, true},
                          {2, false, false}, {2, true, false}, {7, false, false}};
    for (const Case& c : cases)
        EXPECT_EQ(SortsOpaqueByDistance(c.mode, c.hiddenSurfaceRemoval), c.byDistance)
            << "mode " << c.mode << (c.hiddenSurfaceRemoval ? " on a hidden-surface-removal GPU" : "");
}

TEST(ForwardPassRules, EntryWordsLightModeNamesAndSortJobs)
{
    const uint32_t word = MakeRenderPassDataWord(3, kPassForwardAdd, true, true);
    EXPECT_EQ(word, 3u | (5u << 8) | (1u << 24) | (1u << 25));
    const RenderPassData entry{nullptr, 0, word};
    EXPECT_EQ(entry.GetPassIndex(), 3);
    EXPECT_EQ(entry.GetPassType(), kPassForwardAdd);
    EXPECT_EQ(MakeRenderPassDataWord(0, kPassForwardBase, false, false), 4u << 8);

    const char* const names[] = {"ALWAYS",      "VERTEX",       "VERTEXLM",     "VERTEXLMRGBM",
                                 "FORWARDBASE", "FORWARDADD",   "PREPASSBASE",  "PREPASSFINAL",
                                 "SHADOWCASTER", "SHADOWCOLLECTOR", "DEFERRED", "META"};
    for (int t = 0; t < 12; ++t)
        EXPECT_STREQ(GetShaderPassTypeName(t), names[t]);
    EXPECT_EQ(GetShaderPassTypeName(12), nullptr);
    EXPECT_EQ(GetShaderPassTypeName(-1), nullptr);

    const std::pair<size_t, int> jobs[] = {{0, 0},    {1, 0},    {63, 0},    {64, 1},    {127, 1},
                                           {128, 2},  {256, 3},  {511, 3},   {512, 4},   {1 << 20, 4}};
    for (const auto& j : jobs)
        EXPECT_EQ(CalculateSortExtraJobCount(j.first), j.second) << j.first << " entries";
    EXPECT_GE(kForwardLightsBytesPerObject, int(sizeof(ForwardLightsBlock) + sizeof(void*)));
}

TEST(ForwardPassRules, LODFadesCompareBySixteenthsAndNegativeOnesExactly)
{
    const struct
    {
        float a, b;
        bool differ;
    } cases[] = {{0.50f, 0.55f, false}, {0.50f, 0.57f, true},  {-0.3f, -0.3000005f, false}, {-0.3f, -0.31f, true},
                 {0.0f, 0.01f, true},   {0.0f, -0.0f, false},  {0.2f, -0.2f, true},         {1.0f, 1.0f, false}};
    for (const auto& c : cases)
        EXPECT_EQ(LODFadesDiffer(c.a, c.b), c.differ) << c.a << " vs " << c.b;
}

TEST(ForwardPassRules, StatesCompareLightsButNotTheirSphericalHarmonics)
{
    ActiveLight lights[3];
    struct BlockWithLights
    {
        ForwardLightsBlock block;
        const ActiveLight* slots[2];
    };
    BlockWithLights a{}, b{};
    a.block.addLightCount = b.block.addLightCount = 1;
    a.block.vertexLightCount = b.block.vertexLightCount = 1;
    a.slots[0] = b.slots[0] = &lights[0];
    a.slots[1] = b.slots[1] = &lights[1];
    b.block.sh.sh[0] = 1.0f;
    ForwardShaderRenderState x, y;
    x.lightsBlock = &a.block;
    y.lightsBlock = &b.block;
    EXPECT_TRUE(x == y) << "the SH are not compared";
    EXPECT_TRUE(x == x);
    b.block.lastAddLightFade = 1.0f - 5e-7f;
    EXPECT_TRUE(x == y) << "fades within 1e-6";
    b.block.lastAddLightFade = 0.99f;
    EXPECT_FALSE(x == y);
    b.block.lastAddLightFade = 1.0f;
    b.slots[1] = &lights[2];
    EXPECT_FALSE(x == y) << "another vertex light";
    b.slots[1] = &lights[1];
    b.block.mainLight = &lights[2];
    EXPECT_FALSE(x == y) << "another main light";
    b.block.mainLight = nullptr;
    y.lightsBlock = nullptr;
    EXPECT_FALSE(x == y) << "a missing block";
    y.lightsBlock = &b.block;
    y.basic.customPropsHash = 7;
    EXPECT_FALSE(x == y) << "another custom-properties hash";
}

class ForwardSortTest : public RenderLoopFixture
{
protected:
    ForwardSortTest()
    {
        shaders = {MakeShader(), MakeShader()};
        materials = {MakeMaterial(shaders[0]), MakeMaterial(shaders[0])};
        if (shaders[0]->GetInstanceID() > shaders[1]->GetInstanceID())
            std::swap(shaders[0], shaders[1]);
        if (materials[0]->GetInstanceID() > materials[1]->GetInstanceID())
            std::swap(materials[0], materials[1]);
    }
    RenderObjectData BaseObject() const
    {
        RenderObjectData o{};
        o.material = materials[0];
        o.shader = shaders[0];
        o.queueIndex = 2000;
        o.subShaderIndex = 0;
        o.distance = -10.0f;
        return o;
    }

    // For each case, objects a and b differ in one key; true when a's entry sorts first, and the
    // reverse pair must say the opposite.
    struct KeyCase
    {
        const char* key;
        std::function<void(RenderObjectData&, RenderObjectData&, RenderPassData&, RenderPassData&)> make;
    };
    template <bool Opaque>
    void CheckKeys(const std::vector<KeyCase>& cases, bool sortByDistance)
    {
        RenderLoopContext context;
        for (const KeyCase& c : cases)
        {
            RenderObjectDataContainer objects(kMemTempAlloc);
            objects.push_back(BaseObject());
            objects.push_back(BaseObject());
            RenderPassData a{nullptr, 0, MakeRenderPassDataWord(0, kPassForwardBase, true, false)};
            RenderPassData b{nullptr, 1, a.data};
            c.make(objects[0], objects[1], a, b);
            ForwardShaderRenderLoop loop(context, objects);
            const ForwardShaderRenderLoop::RenderObjectSorter<Opaque> sorter{&loop, sortByDistance};
            EXPECT_TRUE(sorter(a, b)) << c.key;
            EXPECT_FALSE(sorter(b, a)) << c.key;
        }
    }

    std::vector<Shader*> shaders;
    std::vector<Korvo::Material*> materials;
};

TEST_F(ForwardSortTest, OpaqueKeysInOrder)
{
    using O = RenderObjectData;
    using P = RenderPassData;
    // Each case also sets every later key against the winner, so the key's rank shows.
    const std::vector<KeyCase> cases = {
        {"1 sorting key", [&](O& a, O& b, P&, P&) { a.sortingKey = 1; b.sortingKey = 2; b.queueIndex = 1000; }},
        {"2 queue, signed", [&](O& a, O& b, P& pa, P&) { a.queueIndex = -5; b.queueIndex = 10; pa.data &= ~uint32_t(kRenderPassDataFirstPass); }},
        {"3 first pass", [&](O& a, O& b, P&, P& pb) { pb.data &= ~uint32_t(kRenderPassDataFirstPass); a.distance = -1000.0f; b.distance = -1.0f; }},
        {"4 coarse distance", [&](O& a, O& b, P&, P&) { a.distance = 1.0f; b.distance = 100.0f; b.lightmapIndex.baked = 9; }},
        {"5 lightmap", [&](O& a, O& b, P&, P&) { a.lightmapIndex.baked = 1; b.lightmapIndex.baked = 2; a.staticBatchIndex = 0; b.staticBatchIndex = 5; }},
        {"6 static batch, higher first", [&](O& a, O& b, P&, P&) { a.staticBatchIndex = 3; b.staticBatchIndex = 1; a.shader = shaders[1]; }},
        {"7 shader", [&](O& a, O& b, P&, P&) { b.shader = shaders[1]; a.material = materials[1]; }},
        {"8 material", [&](O& a, O& b, P& pa, P&) { b.material = materials[1]; pa.data |= 2; }},
        {"9 pass index", [&](O& a, O& b, P&, P& pb) { pb.data |= 1; a.distance = -10.5f; }},
        {"10 distance, greater first", [&](O& a, O& b, P&, P&) { a.distance = -10.0f; b.distance = -10.5f; a.distanceSortPriority = 0; b.distanceSortPriority = 5; }},
        {"11 priority, higher first", [&](O& a, O& b, P& pa, P& pb) { a.distanceSortPriority = 1; b.distanceSortPriority = 5; /* a draws object 1 */ pa.roIndex = 1; pb.roIndex = 0; }},
        {"11 priority unsigned", [&](O& a, O& b, P&, P&) { a.distanceSortPriority = -1; b.distanceSortPriority = 1; }},
        {"12 roIndex", [&](O&, O&, P&, P&) {}},
    };
    CheckKeys<true>(cases, true);
}

TEST_F(ForwardSortTest, OpaqueWithoutDistanceClassesPutsStateFirst)
{
    using O = RenderObjectData;
    using P = RenderPassData;
    CheckKeys<true>({{"lightmap before distance",
                      [&](O& a, O& b, P&, P&) {
                          a.lightmapIndex.baked = 1;
                          b.lightmapIndex.baked = 2;
                          a.distance = 100.0f;
                          b.distance = 1.0f;
                      }}},
                    false);
}

TEST_F(ForwardSortTest, TransparentKeysInOrder)
{
    using O = RenderObjectData;
    using P = RenderPassData;
    const std::vector<KeyCase> cases = {
        {"1 sorting key", [&](O& a, O& b, P&, P&) { a.sortingKey = 1; b.sortingKey = 2; b.queueIndex = 1000; }},
        {"2 queue", [&](O& a, O& b, P&, P&) { a.queueIndex = 3000; b.queueIndex = 3001; a.distance = -1.0f; b.distance = -50.0f; }},
        {"3 distance, smaller (farther) first", [&](O& a, O& b, P&, P&) { a.distance = -50.0f; b.distance = -1.0f; a.distanceSortPriority = 9; }},
        {"4 priority, lower first", [&](O& a, O& b, P&, P&) { a.distanceSortPriority = 1; b.distanceSortPriority = 2; a.sourceMaterialIndex = 3; }},
        {"5 material index", [&](O& a, O& b, P& pa, P&) { a.sourceMaterialIndex = 0; b.sourceMaterialIndex = 1; pa.data &= ~uint32_t(kRenderPassDataFirstPass); }},
        {"6 first pass", [&](O&, O& b, P&, P& pb) { pb.data &= ~uint32_t(kRenderPassDataFirstPass); b.lightmapIndex.baked = 7; }},
        {"8 lightmap", [&](O& a, O& b, P&, P&) { a.lightmapIndex.baked = 1; b.lightmapIndex.baked = 2; b.staticBatchIndex = 4; }},
        {"9 static batch, higher first", [&](O& a, O& b, P&, P&) { a.staticBatchIndex = 2; b.staticBatchIndex = 1; a.shader = shaders[1]; }},
        {"10 shader", [&](O& a, O& b, P&, P&) { b.shader = shaders[1]; a.material = materials[1]; }},
        {"11 material", [&](O&, O& b, P& pa, P&) { b.material = materials[1]; pa.data |= 1; }},
        {"12 pass index", [&](O&, O&, P& pa, P& pb) { pb.data |= 1; pa.roIndex = 1; pb.roIndex = 0; }},
        {"13 roIndex", [&](O&, O&, P&, P&) {}},
    };
    CheckKeys<false>(cases, true);
}

TEST_F(ForwardSortTest, SortOnJobsMatchesTheComparatorWithAndWithoutExtraJobs)
{
    RenderLoopContext context;
    for (int n : {0, 5, 64, 700})
    {
        RenderObjectDataContainer objects(kMemTempAlloc);
        dynamic_array<RenderPassData> passes(kMemTempAlloc);
        for (int i = 0; i < n; ++i)
        {
            RenderObjectData o = BaseObject();
            o.distance = -float((i * 7919) % 97);
            o.material = materials[size_t(i % 2)];
            o.queueIndex = int16_t(2000 + (i * 31) % 3);
            objects.push_back(o);
            passes.push_back(RenderPassData{nullptr, uint32_t(i), MakeRenderPassDataWord(i % 2, kPassForwardBase, true, false)});
        }
        ForwardShaderRenderLoop loop(context, objects);
        dynamic_array<RenderPassData> expected(passes);
        const ForwardShaderRenderLoop::RenderObjectSorter<true> sorter{&loop, true};
        std::sort(expected.begin(), expected.end(), sorter);
        JobFence fence;
        loop.SortRenderPassData<true>(fence, passes, true);
        CompleteFenceInternal(fence);
        ASSERT_EQ(passes.size(), expected.size());
        for (int i = 0; i < n; ++i)
            EXPECT_EQ(passes[size_t(i)].roIndex, expected[size_t(i)].roIndex) << n << " entries, at " << i;
    }
}
