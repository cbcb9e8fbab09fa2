// Programs and sub-programs: the variant score, the match cache, refusals, lazy compilation and
// variant removal.

#include "tests/Runtime/Shaders/ShaderModelTestFixture.h"

#include <gtest/gtest.h>

using namespace Vistrel;

namespace
{
class ShaderProgramTest : public ShaderModelFixture
{
};

dynamic_array<ShaderKeywordSet> SetList(std::initializer_list<ShaderKeywordSet> sets)
{
    dynamic_array<ShaderKeywordSet> list;
    for (const ShaderKeywordSet& s : sets)
        list.push_back(s);
    return list;
}
} // namespace

TEST_F(ShaderProgramTest, BestMatchScoresMatchedMinusSixteenPerExtraKeyword)
{
    const ShaderKeywordSet none;
    struct Case
    {
        const char* what;
        dynamic_array<ShaderKeywordSet> candidates;
        ShaderKeywordSet wanted;
        int expected;
    } cases[] = {
        {"more matches win", SetList({Keys({"A"}), Keys({"A", "B"})}), Keys({"A", "B", "C"}), 1},
        {"an extra keyword costs 16", SetList({none, Keys({"X"})}), none, 0},
        {"equal scores: the first", SetList({Keys({"A"}), Keys({"B"})}), none, 0},
        {"a missing keyword beats an extra one", SetList({Keys({"A", "X"}), none}), Keys({"A"}), 1},
        {"no candidates", SetList({}), Keys({"A"}), -1},
    };
    for (Case& c : cases)
        EXPECT_EQ(FindBestMatchingShaderKeywordSet(c.wanted, c.candidates, nullptr), c.expected) << c.what;

    // An excluded candidate never wins, even alone.
    dynamic_array<ShaderKeywordSet> candidates = SetList({Keys({"A"}), Keys({"A", "B"})});
    dynamic_array<ShaderKeywordSet> excluded = SetList({Keys({"A", "B"})});
    EXPECT_EQ(FindBestMatchingShaderKeywordSet(Keys({"A", "B"}), candidates, &excluded), 0);
    excluded.push_back(Keys({"A"}));
    EXPECT_EQ(FindBestMatchingShaderKeywordSet(Keys({"A", "B"}), candidates, &excluded), -1);
}

TEST_F(ShaderProgramTest, FullKeywordSetsScoreWithoutOverflow)
{
    ShaderKeywordSet all;
    for (int i = 0; i < kMaxShaderKeywords; ++i)
        all.Enable(i);
    const ShaderKeywordSet none;
    // Candidate "all" scores -2048 against nothing wanted; it still beats nothing.
    EXPECT_EQ(FindBestMatchingShaderKeywordSet(none, SetList({all}), nullptr), 0);
    EXPECT_EQ(FindBestMatchingShaderKeywordSet(none, SetList({all, none}), nullptr), 1);
    EXPECT_EQ(FindBestMatchingShaderKeywordSet(all, SetList({none, all}), nullptr), 1);

    Program* program = MakeProgram(kShaderVertex, {none, all});
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, all, used, result), program->GetSubProgram(1));
    EXPECT_EQ(used, all);
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, all, used, result), program->GetSubProgram(1));
    EXPECT_EQ(program->GetScanCount(), 1);
    program->Release();
}

TEST_F(ShaderProgramTest, CompilesOnFirstUseReleasesBytesAndCachesTheChoice)
{
    Program* program = MakeProgram(kShaderVertex, {Keys({"A"}), Keys({"A", "B"})});
    SubProgram* ab = program->GetSubProgram(1);
    EXPECT_EQ(ab->GetGpuProgram(), nullptr);
    EXPECT_EQ(ab->GetProgramData().size(), 2u);
    EXPECT_EQ(ab->GetDebugName(), "Test/Model");

    ShaderKeywordSet used;
    ShaderSnippetResult result = kShaderSnippetRefused;
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A", "B", "C"}), used, result), ab);
    EXPECT_EQ(result, kShaderSnippetOk);
    EXPECT_EQ(used, Keys({"A", "B"}));
    ASSERT_NE(ab->GetGpuProgram(), nullptr);
    EXPECT_TRUE(ab->GetProgramData().empty());
    EXPECT_TRUE(ab->GetDebugName().empty());
    EXPECT_EQ(program->GetSubProgram(0)->GetGpuProgram(), nullptr) << "only the chosen variant compiles";
    EXPECT_EQ(Device().Log().Count("CreateGpuProgram"), 1u);

    // The repeat is a cache hit: no scan, no compile.
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A", "B", "C"}), used, result), ab);
    EXPECT_EQ(program->GetScanCount(), 1);
    EXPECT_EQ(Device().Log().Count("CreateGpuProgram"), 1u);
    program->Release();
    EXPECT_EQ(Device().Log().Count("DestroySubProgram"), 2u);
    EXPECT_EQ(Device().Log().Count("DestroyGpuProgram"), 1u);
}

TEST_F(ShaderProgramTest, ACachedNullStaysNullAndAnEmptyProgramIsNotCached)
{
    Program* program = MakeProgram(kShaderVertex, {Keys({"X"})});
    program->RemoveVariants(SetList({Keys({"X"})}));
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    // No program id and no variants: null without touching the cache.
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A"}), used, result), nullptr);
    EXPECT_EQ(program->GetMatchCache().Size(), 0u);
    program->SetGpuProgramID(7);
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A"}), used, result), nullptr);
    EXPECT_EQ(program->GetMatchCache().Size(), 1u);
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A"}), used, result), nullptr);
    EXPECT_EQ(program->GetScanCount(), 1);
    EXPECT_EQ(used, Keys({"A"}));
    program->Release();
}

TEST_F(ShaderProgramTest, ARefusedVariantIsMarkedAndTheNextBestChosen)
{
    Program* program = MakeProgram(kShaderVertex, {Keys({"A"}), Keys({"A", "B"})});
    Device().refused.insert("v1");
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    SubProgram* refused = program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A", "B"}), used, result);
    EXPECT_EQ(refused, program->GetSubProgram(1));
    EXPECT_EQ(result, kShaderSnippetRefused);
    EXPECT_EQ(program->GetMatchCache().Size(), 0u) << "a refusal is not cached";
    EXPECT_EQ(program->GetUnsupportedKeywordSets().size(), 1u) << "wanted and used are the same set";

    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A", "B"}), used, result),
              program->GetSubProgram(0));
    EXPECT_EQ(result, kShaderSnippetOk);
    EXPECT_EQ(used, Keys({"A"}));
    program->Release();
}

TEST_F(ShaderProgramTest, TheNullDeviceRefusesNothing)
{
    RecordingGfxDeviceOptions options;
    options.gpuProgramsSupported = false; // renderer none
    SetGfxDevice(new RecordingGfxDevice(options));
    Program* program = MakeProgram(kShaderVertex, {Keys({"A"})});
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    EXPECT_EQ(program->GetMatchingSubProgram(nullptr, nullptr, Keys({"A"}), used, result), program->GetSubProgram(0));
    EXPECT_EQ(result, kShaderSnippetOk);
    EXPECT_TRUE(program->GetUnsupportedKeywordSets().empty());
    program->Release();
    delete &GetGfxDevice();
    SetGfxDevice(&Device());
}

TEST_F(ShaderProgramTest, AddingACompiledUnsupportedVariantKeepsOnlyItsKeywords)
{
    Program* program = new Program(2, kShaderVertex);
    Device().refused.insert("bad");
    dynamic_array<unsigned char> bytes = {'b', 'a', 'd'};
    SubProgram* sp = new SubProgram(1, bytes, nullptr);
    sp->SetKeywords(Keys({"A"}));
    sp->EnsureCompiled();
    EXPECT_FALSE(program->IsSupported(nullptr));
    program->AddSubProgram(sp);
    EXPECT_EQ(program->GetSubProgramCount(), 0);
    EXPECT_EQ(program->GetUnsupportedKeywordSets().size(), 1u);
    EXPECT_FALSE(program->IsSupported(nullptr)) << "marked as having had variants, but none usable";
    program->Release();
}

TEST_F(ShaderProgramTest, RemoveVariantsEmptiesTheCacheAndSwapsInTheLast)
{
    Program* program = MakeProgram(kShaderVertex, {Keys({"A"}), Keys({"B"}), Keys({"C"})});
    ShaderKeywordSet used;
    ShaderSnippetResult result;
    program->GetMatchingSubProgram(nullptr, nullptr, Keys({"B"}), used, result);
    ASSERT_EQ(program->GetMatchCache().Size(), 1u);

    program->RemoveVariants(SetList({Keys({"Z"})}));
    EXPECT_EQ(program->GetMatchCache().Size(), 0u) << "matching nothing still empties the cache";
    EXPECT_EQ(program->GetSubProgramCount(), 3);

    SubProgram* c = program->GetSubProgram(2);
    program->RemoveVariants(SetList({Keys({"A"})}));
    ASSERT_EQ(program->GetSubProgramCount(), 2);
    EXPECT_EQ(program->GetSubProgram(0), c);
    EXPECT_EQ(program->GetKeywordSets()[0], Keys({"C"}));
    EXPECT_EQ(program->GetKeywordSets()[1], Keys({"B"}));
    EXPECT_EQ(Device().Log().Count("DestroySubProgram"), 1u);
    program->Release();
}

TEST_F(ShaderProgramTest, ShadowKeywordsMakeAProgramSupportShadows)
{
    Program* plain = MakeProgram(kShaderVertex, {Keys({"A"})});
    plain->ComputeSupportsShadows();
    EXPECT_FALSE(plain->GetSupportsShadows());
    ShaderKeywordSet screen;
    screen.Enable(7);
    Program* shadows = MakeProgram(kShaderVertex, {Keys({"A"}), screen});
    shadows->ComputeSupportsShadows();
    EXPECT_TRUE(shadows->GetSupportsShadows());
    plain->Release();
    shadows->Release();
}

TEST_F(ShaderProgramTest, MatchCacheProbesPastCollisionsAndNeverStoresTheEmptyMarker)
{
    // The hash reads only the first 64 bits: sets differing above them collide.
    KeywordMatchCache cache;
    std::vector<ShaderKeywordSet> sets;
    for (int i = 64; i < 128; ++i)
    {
        ShaderKeywordSet s;
        s.Enable(i);
        sets.push_back(s);
    }
    EXPECT_EQ(KeywordMatchCache::Hash(sets[0]), KeywordMatchCache::Hash(sets[1]));
    std::vector<SubProgram*> values(sets.size());
    for (size_t i = 0; i < sets.size(); ++i)
    {
        values[i] = reinterpret_cast<SubProgram*>(uintptr_t(0x1000 + 16 * i));
        cache.Insert(sets[i], values[i]);
    }
    EXPECT_EQ(cache.Size(), sets.size());
    for (size_t i = 0; i < sets.size(); ++i)
    {
        SubProgram* found = nullptr;
        ASSERT_TRUE(cache.Find(sets[i], found));
        EXPECT_EQ(found, values[i]);
    }
    SubProgram* found = nullptr;
    EXPECT_FALSE(cache.Find(ShaderKeywordSet(), found));

    cache.Insert(KeywordMatchCache::EmptyKey(), nullptr);
    EXPECT_EQ(cache.Size(), sets.size());
    EXPECT_FALSE(cache.Find(KeywordMatchCache::EmptyKey(), found));

    // The hash of a known word, worked by hand: k = 1.
    ShaderKeywordSet one;
    one.Enable(0);
    const uint64_t k2 = 1u + (1u << 12) + 0x7ED55D16u;
    const uint32_t expected = ((uint32_t(k2 ^ (k2 >> 19)) ^ 0xC761C23Cu) * 33u) + 0x165667B1u;
    EXPECT_EQ(KeywordMatchCache::Hash(one), expected);
}
