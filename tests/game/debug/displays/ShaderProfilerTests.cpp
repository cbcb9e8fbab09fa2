// The shader profiler with injected clock readings: one shader per frame drawn as full-screen
// quads (recorded draws), the wrapping frame, the samples' window and statistics, shared rows, and
// the table's sorting through its header buttons.
#include "tests/Shared/game/kit/ui/ImmediateGUIRig.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/debug/displays/ShaderProfiler.h"

#include "Runtime/AssetBundles/AssetBundle.h"
#include "Runtime/AssetBundles/AssetBundleManifest.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/ScriptApi/GameObject.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

namespace GameUITests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ScriptRuntime::String;
namespace ProfileTexts = Protocol::DebugDisplays::ShaderProfile;

// The program's one extra-class hook: the mesh renderer the profiler's children carry, and the
// bundle classes of the served overlay (DebugOverlaysTests).
const bool s_ExtraClasses = (UILibraryTests::UIExtraClasses() = [] {
    RegisterClass_MeshRenderer();
    RegisterClass_AssetBundle();
    RegisterClass_AssetBundleManifest();
}, true);

class ShaderProfilerTest : public ImmediateGUIRig
{
protected:
    void SetUp() override
    {
        ImmediateGUIRig::SetUp();
        const Ref<GameObject> host = GameObject::New(String("Profiler"));
        host->SetActive(false);
        profiler = host->AddComponent<ShaderProfiler>();
        profiler->material = ReravUveruv::Material::New(UIMaterial());
        profiler->clock = [this] {
            const float now = readings.empty() ? 0.0f : readings.front();
            if (!readings.empty())
                readings.pop_front();
            return now;
        };
    }
    void TearDown() override
    {
        profiler = nullptr;
        ImmediateGUIRig::TearDown();
    }
    void AddTest(const Ref<ReravUveruv::Shader>& shader)
    {
        const Ref<ShaderProfiler::Test> test = ScriptRuntime::New<ShaderProfiler::Test>();
        test->shader = shader;
        profiler->tests->Add(test);
    }
    static ShaderProfiler::Result Samples(std::initializer_list<float> values)
    {
        ShaderProfiler::Result result;
        for (float value : values)
            result.Add(value);
        return result;
    }
    std::vector<std::string> RowNames() const
    {
        std::vector<std::string> names;
        for (const ShaderProfiler::ResultDisplay& row : profiler->rows)
            names.push_back(row.name);
        return names;
    }

    Ref<ShaderProfiler> profiler;
    std::deque<float> readings;
};

TEST_F(ShaderProfilerTest, AnEmptyListWrapsEveryFrameAndDrawsNothing)
{
    recorder->Log().Clear();
    for (int i = 1; i <= 3; ++i)
    {
        profiler->Profile(ProfileTexts::kIterationCount);
        EXPECT_EQ(profiler->cycles, i);
    }
    EXPECT_TRUE(profiler->rows.empty());
    EXPECT_EQ(recorder->Log().Count("ImmediateBegin"), 0u);
    EXPECT_EQ(profiler->lastTime, 0.0f);
}

TEST_F(ShaderProfilerTest, OneShaderPerFrameDrawnAsFullScreenQuadsPerPass)
{
    const Ref<ReravUveruv::Shader> shader = UIMaterial()->get_shader();
    AddTest(shader);
    profiler->Prefill();
    ASSERT_EQ(profiler->results.size(), 1u);
    const int32_t passes = profiler->results[0].second.passCount;
    ASSERT_GT(passes, 0);
    recorder->Log().Clear();
    readings = {2.5f, 2.6f};
    profiler->Profile(ProfileTexts::kIterationCount);
    EXPECT_EQ(recorder->Log().Count("ImmediateBegin"), size_t(ProfileTexts::kIterationCount * passes));
    EXPECT_EQ(recorder->Log().Count("ImmediateVertex"), size_t(4 * ProfileTexts::kIterationCount * passes));
    EXPECT_EQ(profiler->material->get_shader().Get(), shader.Get());
    ASSERT_EQ(profiler->rows.size(), 1u);
    EXPECT_EQ(profiler->rows[0].last, 2.5f) << "the first sample is measured from 0";
    EXPECT_EQ(profiler->lastTime, 2.6f) << "a fresh reading";

    recorder->Log().Clear();
    readings = {9.0f};
    profiler->Profile(ProfileTexts::kIterationCount);
    EXPECT_EQ(profiler->cycles, 1) << "the wrapping frame";
    EXPECT_EQ(recorder->Log().Count("ImmediateBegin"), 0u);
    readings = {3.0f, 3.1f};
    profiler->Profile(ProfileTexts::kIterationCount);
    EXPECT_FLOAT_EQ(profiler->rows[0].last, 3.0f - 2.6f) << "the cycle's first test spans the wrapping frame too";
}

// Every child's renderer gets the material, also one added to a child that had none and one on a
// child that took another's place, the child count unchanged both times.
TEST_F(ShaderProfilerTest, ChildrenThatGainRenderersOrAreReplacedGetTheMaterial)
{
    AddTest(UIMaterial()->get_shader());
    const Ref<ReravUveruv::Transform> host = profiler->get_transform();
    auto child = [&host](const char* name, bool withRenderer) {
        const Ref<GameObject> object = GameObject::New(String(name));
        object->get_transform()->SetParent(host, false);
        if (withRenderer)
            object->AddComponent<ReravUveruv::MeshRenderer>();
        return object;
    };
    auto materialOf = [](const Ref<GameObject>& object) {
        const Ref<ReravUveruv::Renderer> renderer = object->GetComponent<ReravUveruv::Renderer>();
        return renderer ? renderer->get_sharedMaterial().Get() : nullptr;
    };
    auto frame = [this] {
        profiler->testIndex = 0;
        profiler->Profile(1);
    };
    const Ref<GameObject> first = child("First", true);
    const Ref<GameObject> second = child("Second", false);
    frame();
    EXPECT_EQ(materialOf(first), profiler->material.Get());

    second->AddComponent<ReravUveruv::MeshRenderer>();
    frame();
    EXPECT_EQ(materialOf(second), profiler->material.Get()) << "a renderer on a child seen without one";

    first->get_transform()->SetParent(nullptr, false);
    const Ref<GameObject> third = child("Third", true);
    ASSERT_EQ(host->get_childCount(), 2);
    frame();
    EXPECT_EQ(materialOf(third), profiler->material.Get()) << "a child in another's place";
}

TEST_F(ShaderProfilerTest, TwoTestsOfOneShaderShareARowAndItsSamples)
{
    const Ref<ReravUveruv::Shader> shader = UIMaterial()->get_shader();
    AddTest(shader);
    AddTest(shader);
    profiler->Prefill();
    EXPECT_EQ(profiler->results.size(), 1u);
    readings = {1, 1, 3, 3};
    profiler->Profile(1);
    profiler->Profile(1);
    ASSERT_EQ(profiler->rows.size(), 1u);
    EXPECT_EQ(profiler->results[0].second.samples, (std::vector<float>{1, 2}));
}

TEST_F(ShaderProfilerTest, AResultKeepsItsLastTenSamples)
{
    ShaderProfiler::Result result;
    float average = -1, minimum = -1, maximum = -1;
    result.Stats(average, minimum, maximum);
    EXPECT_EQ(average, 0.0f);
    EXPECT_EQ(minimum, ProfileTexts::kMinimumStart);
    EXPECT_EQ(maximum, 0.0f);
    EXPECT_EQ(result.Last(), 0.0f);
    for (int i = 1; i <= 12; ++i)
        result.Add(float(i));
    EXPECT_EQ(result.samples.size(), 10u);
    result.Stats(average, minimum, maximum);
    EXPECT_EQ(minimum, 3.0f);
    EXPECT_EQ(maximum, 12.0f);
    EXPECT_FLOAT_EQ(average, 7.5f);
    result.passCount = 2;
    const ShaderProfiler::ResultDisplay row = result.GetDisplayData();
    EXPECT_EQ(row.last, 12.0f);
    EXPECT_EQ(row.passes, 2);
    EXPECT_TRUE(row.name.empty());
}

TEST_F(ShaderProfilerTest, TheHeaderButtonsSortByColumnAndNamesIgnoreTheDirection)
{
    profiler->results = {{"beta", Samples({2, 12})}, {"Alpha", Samples({5, 6})}, {"gamma", Samples({1, 1})}};
    profiler->Profile(1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"beta", "Alpha", "gamma"})) << "by average, largest first";

    const auto press = [this](const char* text) {
        const std::vector<GUIDraw> draws = Pass([this] { profiler->OnGUI(); });
        const GUIDraw* button = Find(draws, "button", text);
        ASSERT_NE(nullptr, button) << text;
        Click(*button, [this] { profiler->OnGUI(); });
        profiler->Profile(1);
    };
    press(ProfileTexts::kAverage);
    EXPECT_EQ(profiler->sortDirection, -1);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"gamma", "Alpha", "beta"})) << "smallest first";
    press(ProfileTexts::kMinimum);
    EXPECT_EQ(profiler->sortColumn, 2);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"gamma", "beta", "Alpha"})) << "the direction stays";
    press(ProfileTexts::kName);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Alpha", "beta", "gamma"}));
    press(ProfileTexts::kName);
    EXPECT_EQ(RowNames(), (std::vector<std::string>{"Alpha", "beta", "gamma"})) << "whatever the direction";

    const std::vector<GUIDraw> table = Pass([this] { profiler->OnGUI(); });
    EXPECT_NE(nullptr, Find(table, "label", std::string(ProfileTexts::kCycles) + std::to_string(profiler->cycles)));
    EXPECT_NE(nullptr, Find(table, "label", "Alpha"));
    EXPECT_NE(nullptr, Find(table, "label", "5.5")) << "Alpha's average";
}
}
}
