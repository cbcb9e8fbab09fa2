#pragma once
// ShaderProfiler: on a camera's object, after each render it puts the next listed shader on one
// material, draws that material over the screen a fixed number of times and takes the wall-clock
// time since the previous measurement as one sample of the shader; a table shows each shader's
// average, last, minimum and maximum of its last ten samples and its pass count, sortable by column.

#include "Runtime/ScriptApi/EngineClasses.h"
#include "Runtime/ScriptApi/Material.h"
#include "Runtime/ScriptApi/Math/Vector.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "Runtime/ScriptApi/Texture.h"
#include "Runtime/ScriptApi/Transform.h"

#include "Platform/ScriptRuntime/ScriptingCorlib.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace Game
{
class ShaderProfiler final : public ReravUveruv::ViroZizuvadez
{
    KORVO_SCRIPT_CLASS(ShaderProfiler, ReravUveruv::ViroZizuvadez)
public:
    class Test final : public ::ScriptingObject
    {
        KORVO_SCRIPT_CLASS(Test, ::ScriptingObject)
    public:
        ScriptRuntime::Ref<ReravUveruv::Shader> shader;
        ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::String>> textureProps;
    };

    struct ResultDisplay
    {
        std::string name;
        float avg = 0, last = 0, min = 0, max = 0;
        int32_t passes = 0;
    };

    struct Result
    {
        std::vector<float> samples; // oldest first, at most ten
        int32_t passCount = 0;

        void Add(float sample);
        void Stats(float& average, float& minimum, float& maximum) const;
        float Last() const;
        ResultDisplay GetDisplayData() const;
    };

    ShaderProfiler();
    int32_t iterations;
    ScriptRuntime::Ref<ReravUveruv::Texture> texture;
    ScriptRuntime::Ref<ScriptRuntime::List<ScriptRuntime::Ref<Test>>> tests;
    std::vector<std::pair<std::string, Result>> results; // by shader name, in first-entry order
    std::vector<ResultDisplay> rows;
    int32_t sortColumn = 1;
    int32_t sortDirection = 1;
    ReravUveruv::Vector2 scroll;
    ScriptRuntime::Ref<ReravUveruv::Texture2D> background;
    float lastTime = 0;
    int32_t testIndex = 0;
    ScriptRuntime::Ref<ReravUveruv::Material> material;
    int32_t cycles = 0;
    // The wall clock the samples are read from (seconds since start-up).
    std::function<float()> clock;

    void Start();
    void Prefill();
    void OnPostRender();
    void Profile(int32_t iterationCount);
    void SortToggle(int32_t column);
    void OnGUI();
    // The result of the shader name; null when none was entered.
    Result* Find(const std::string& name);

private:
    void SortRows();
    // The children's renderers, each given the material; gathered again when a child is another
    // than the one seen at its index, its renderer is gone, or a child seen without one has one.
    void ShowOnChildren();
    struct ChildRenderer
    {
        ScriptRuntime::Ref<ReravUveruv::Transform> child;
        ScriptRuntime::Ref<ReravUveruv::Renderer> renderer; // null: the child had none
    };
    bool ChildRenderersStale(const ScriptRuntime::Ref<ReravUveruv::Transform>& transform, int32_t childCount);
    std::vector<ChildRenderer> m_ChildRenderers;
};

void RegisterShaderProfilerClasses(ScriptRuntime::ImageBuilder& image);
}
