#include "game/debug/displays/ShaderProfiler.h"

#include "game/core/protocol/DebugDisplayProtocol.h"
#include "game/util/Liveness.h"
#include "game/util/TextCompare.h"
#include "game/util/TextFormat.h"

#include "Runtime/ScriptApi/GUI.h"
#include "Runtime/ScriptApi/GUILayout.h"
#include "Runtime/ScriptApi/Graphics.h"
#include "Runtime/ScriptApi/Math/Color.h"
#include "Runtime/ScriptApi/Math/Rect.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingRegistry.h"

#include <algorithm>

namespace Game
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace ProfileTexts = Protocol::DebugDisplays::ShaderProfile;

// [SECTION] Result

void ShaderProfiler::Result::Add(float sample)
{
    samples.push_back(sample);
    if (samples.size() > ProfileTexts::kSamplesKept)
        samples.erase(samples.begin());
}

void ShaderProfiler::Result::Stats(float& average, float& minimum, float& maximum) const
{
    float sum = 0;
    minimum = ProfileTexts::kMinimumStart;
    maximum = 0;
    for (float sample : samples)
    {
        sum += sample;
        minimum = std::min(minimum, sample);
        maximum = std::max(maximum, sample);
    }
    average = samples.empty() ? 0.0f : sum / float(samples.size());
}

float ShaderProfiler::Result::Last() const { return samples.empty() ? 0.0f : samples.back(); }

ShaderProfiler::ResultDisplay ShaderProfiler::Result::GetDisplayData() const
{
    ResultDisplay row;
    row.passes = passCount;
    Stats(row.avg, row.min, row.max);
    row.last = Last();
    return row;
}

// [SECTION] Measuring

ShaderProfiler::ShaderProfiler()
    : iterations(ProfileTexts::kIterationCount), tests(ScriptRuntime::New<ScriptRuntime::List<Ref<Test>>>()),
      clock([] { return ReravUveruv::Time::get_realtimeSinceStartup(); })
{
}

ShaderProfiler::Result* ShaderProfiler::Find(const std::string& name)
{
    for (auto& [key, result] : results)
        if (key == name)
            return &result;
    return nullptr;
}

void ShaderProfiler::Start()
{
    material = ReravUveruv::Material::New(ReravUveruv::Shader::Find(String(ProfileTexts::kBaseShader)));
    Prefill();
}

void ShaderProfiler::Prefill()
{
    results.clear();
    if (!tests || !IsLive(material))
        return;
    for (int32_t i = 0; i < tests->Count(); ++i)
    {
        const Ref<Test> test = (*tests)[i];
        if (!test || !IsLive(test->shader))
            continue;
        material->set_shader(test->shader);
        Result result;
        result.passCount = material->get_passCount();
        const std::string name = test->shader->get_name().ToUTF8();
        if (Result* existing = Find(name))
            *existing = result; // a later test of the same shader replaces the entry
        else
            results.emplace_back(name, result);
    }
}

void ShaderProfiler::OnPostRender() { Profile(iterations); }

bool ShaderProfiler::ChildRenderersStale(const Ref<ReravUveruv::Transform>& transform, int32_t childCount)
{
    if (size_t(childCount) != m_ChildRenderers.size())
        return true;
    for (int32_t i = 0; i < childCount; ++i)
    {
        const ChildRenderer& seen = m_ChildRenderers[size_t(i)];
        const Ref<ReravUveruv::Transform> child = transform->GetChild(i);
        if (child.Get() != seen.child.Get())
            return true;
        if (seen.renderer ? !IsLive(seen.renderer) : IsLive(child->GetComponent<ReravUveruv::Renderer>()))
            return true;
    }
    return false;
}

void ShaderProfiler::ShowOnChildren()
{
    const Ref<ReravUveruv::Transform> transform = get_transform();
    const int32_t childCount = std::max(transform->get_childCount(), 0);
    if (ChildRenderersStale(transform, childCount))
    {
        m_ChildRenderers.clear();
        for (int32_t i = 0; i < childCount; ++i)
        {
            const Ref<ReravUveruv::Transform> child = transform->GetChild(i);
            Ref<ReravUveruv::Renderer> renderer = child->GetComponent<ReravUveruv::Renderer>();
            m_ChildRenderers.push_back({child, IsLive(renderer) ? renderer : nullptr});
        }
    }
    for (const ChildRenderer& entry : m_ChildRenderers)
        if (entry.renderer)
            entry.renderer->set_sharedMaterial(material);
}

void ShaderProfiler::Profile(int32_t iterationCount)
{
    const int32_t count = tests ? tests->Count() : 0;
    if (testIndex >= count)
    {
        testIndex = 0;
        ++cycles;
    }
    else
    {
        const Ref<Test> test = (*tests)[testIndex++];
        if (test && IsLive(test->shader) && IsLive(material))
        {
            material->set_shader(test->shader);
            ShowOnChildren();
            if (test->textureProps)
                for (int32_t p = 0; p < test->textureProps->Count(); ++p)
                    material->SetTexture((*test->textureProps)[p], texture);
            const int32_t passes = material->get_passCount();
            for (int32_t n = 0; n < iterationCount; ++n)
            {
                ReravUveruv::GL::PushMatrix();
                ReravUveruv::GL::Color(ReravUveruv::Color(1, 1, 1, 1));
                ReravUveruv::GL::LoadOrtho();
                for (int32_t pass = 0; pass < passes; ++pass)
                {
                    material->SetPass(pass);
                    ReravUveruv::GL::Begin(ReravUveruv::GL::QUADS);
                    for (const ReravUveruv::Vector3 corner : {ReravUveruv::Vector3(0, 0, 0), ReravUveruv::Vector3(0, 1, 0),
                                                              ReravUveruv::Vector3(1, 1, 0), ReravUveruv::Vector3(1, 0, 0)})
                    {
                        ReravUveruv::GL::TexCoord(corner);
                        ReravUveruv::GL::Vertex(corner);
                    }
                    ReravUveruv::GL::End();
                }
                ReravUveruv::GL::PopMatrix();
            }
            const float now = clock();
            const float sample = now - lastTime;
            lastTime = clock();
            const std::string name = test->shader->get_name().ToUTF8();
            if (Result* result = Find(name))
                result->Add(sample);
            else
            {
                results.emplace_back(name, Result{});
                results.back().second.Add(sample);
            }
        }
    }
    rows.clear();
    for (const auto& [name, result] : results)
    {
        ResultDisplay row = result.GetDisplayData();
        row.name = name;
        rows.push_back(row);
    }
    SortRows();
}

// [SECTION] Sorting

void ShaderProfiler::SortToggle(int32_t column)
{
    if (column == sortColumn)
        sortDirection = -sortDirection;
    else
        sortColumn = column;
}

void ShaderProfiler::SortRows()
{
    const int32_t column = sortColumn, direction = sortDirection;
    const auto value = [column](const ResultDisplay& row) -> float {
        switch (column)
        {
        case 1: return row.avg;
        case 2: return row.min;
        case 3: return row.max;
        case 4: return row.last;
        default: return float(row.passes);
        }
    };
    std::stable_sort(rows.begin(), rows.end(), [&](const ResultDisplay& a, const ResultDisplay& b) {
        if (column == 0)
            return TextCompare::Compare(String(a.name), String(b.name)) < 0;
        const float x = value(a), y = value(b);
        if (x == y)
            return false;
        return (x < y ? direction : -direction) < 0;
    });
}

// [SECTION] Table

void ShaderProfiler::OnGUI()
{
    if (!IsLive(background))
    {
        background = ReravUveruv::Texture2D::New(1, 1);
        background->SetPixel(0, 0, ReravUveruv::Color(0.1f, 0.1f, 0.1f, 0.8f));
        background->Apply();
    }
    ReravUveruv::GUI::DrawTexture(ReravUveruv::Rect(0, 0, ProfileTexts::kTableWidth, float(ReravUveruv::Screen::get_height())),
                                  Ref<ReravUveruv::Texture>(background));
    const auto width = [](float w) { return ReravUveruv::MakeLayoutOptions({ReravUveruv::GUILayout::Width(w)}); };
    ReravUveruv::GUILayout::BeginHorizontal();
    if (ReravUveruv::GUILayout::Button(String(ProfileTexts::kName), width(ProfileTexts::kNameButtonWidth)))
        SortToggle(0);
    ReravUveruv::GUILayout::Label(String(ProfileTexts::kCycles + std::to_string(cycles)), width(ProfileTexts::kCounterWidth));
    ReravUveruv::GUILayout::Label(String(ProfileTexts::kIterations + std::to_string(iterations)), width(ProfileTexts::kCounterWidth));
    for (const auto& [text, column] : {std::pair{ProfileTexts::kAverage, 1}, std::pair{ProfileTexts::kLast, 4},
                                       std::pair{ProfileTexts::kMinimum, 2}, std::pair{ProfileTexts::kMaximum, 3},
                                       std::pair{ProfileTexts::kPasses, 5}})
        if (ReravUveruv::GUILayout::Button(String(text), width(ProfileTexts::kColumnWidth)))
            SortToggle(column);
    ReravUveruv::GUILayout::EndHorizontal();
    scroll = ReravUveruv::GUILayout::BeginScrollView(scroll);
    const std::vector<ResultDisplay> shown = rows; // a sort from a press must not move the rows under the loop
    for (const ResultDisplay& row : shown)
    {
        ReravUveruv::GUILayout::BeginHorizontal();
        ReravUveruv::GUILayout::Label(String(row.name), width(ProfileTexts::kRowNameWidth));
        for (float number : {row.avg, row.last, row.min, row.max})
            ReravUveruv::GUILayout::Label(String(NumberText(number)), width(ProfileTexts::kColumnWidth));
        ReravUveruv::GUILayout::Label(String(std::to_string(row.passes)), width(ProfileTexts::kColumnWidth));
        ReravUveruv::GUILayout::EndHorizontal();
    }
    ReravUveruv::GUILayout::EndScrollView();
}

// [SECTION] Registration

void RegisterShaderProfilerClasses(ScriptRuntime::ImageBuilder& image)
{
    image.Class<ShaderProfiler::Test>("", "ShaderProfiler/Test")
        .Serializable()
        .Field("shader", &ShaderProfiler::Test::shader)
        .Field("textureProps", &ShaderProfiler::Test::textureProps);
    image.Class<ShaderProfiler>("", "ShaderProfiler")
        .Field("iterations", &ShaderProfiler::iterations)
        .Field("texture", &ShaderProfiler::texture)
        .Field("tests", &ShaderProfiler::tests)
        .Method<&ShaderProfiler::Start>("Start")
        .Method<&ShaderProfiler::OnPostRender>("OnPostRender")
        .Method<&ShaderProfiler::OnGUI>("OnGUI");
}
}
