// The forward path on the recording device: DoRenderLoop plus the forward loop over 1,000 and
// 10,000 visible objects sharing 10 materials of one baked FORWARDBASE shader, reported per
// visible object, with the passes it set and the draws it made; against a bare submission that
// sets the material's pass and draws for every object in list order.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderImpl/IntShader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Runtime/Camera/SceneTestRenderer.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

namespace forwardbench
{
const int kMaterials = 10;

const char* const kForwardShader =
    "Shader \"Bench/ForwardBase\" { Properties { _Color (\"c\", Color) = (1, 1, 1, 1) }\n"
    "SubShader { Pass { Tags { \"LightMode\" = \"ForwardBase\" }\n"
    "Program \"vp\" { SubProgram \"gles3 \" { Bind \"vertex\" vertex \"\" } }\n"
    "Program \"fp\" { SubProgram \"gles3 \" { \"#version 300 es\n#ifdef VERTEX\nin vec4 _glesVertex;\n"
    "uniform highp mat4 glstate_matrix_mvp;\nvoid main() { gl_Position = glstate_matrix_mvp * _glesVertex; }\n"
    "#endif\n#ifdef FRAGMENT\nuniform lowp vec4 _Color;\nlayout(location = 0) out lowp vec4 _glesFragData;\n"
    "void main() { _glesFragData = _Color; }\n#endif\n\" } } } }\nFallback Off }\n";

// A renderer that counts the draws it is asked for.
class DrawCountingRenderer : public SceneTestRenderer
{
public:
    void Render(int, const ChannelAssigns&) override { ++draws; }
    static inline int draws = 0;
};

struct Scene
{
    explicit Scene(int count)
    {
        renderertest::StartWorld();
        shadertest::StartShaderGlobalsWithRecordingDevice();
        shadertest::SelectGLES3ShaderTarget();
        Korvo::GameObject* go = CreateGameObject("Bench Camera", "Transform", nullptr);
        std::string error;
        camera = static_cast<Camera*>(AddComponent(*go, Camera::GetClassIDStatic(), nullptr, &error));
        camera->SetRenderingPath(kRenderPathForward);
        shader = korvotest::MakeBakedShader("Bench/ForwardBase", kForwardShader);
        if (shader == nullptr)
            return;
        for (int m = 0; m < kMaterials; ++m)
        {
            materials.push_back(Korvo::Material::CreateMaterial(*shader, 0));
            materials.back()->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(m / 10.0f, 0, 0, 1));
        }
        results = std::make_unique<CullResults>();
        results->nodes.resize_initialized(size_t(count), VisibleNode());
        for (int i = 0; i < count; ++i)
        {
            renderers.push_back(std::make_unique<DrawCountingRenderer>());
            DrawCountingRenderer& r = *renderers.back();
            r.SetBounds(AABB(Vector3f(float(i % 100), float(i / 100 % 100), 10.0f + float(i / 10000)),
                             Vector3f(0.5f, 0.5f, 0.5f)));
            r.materials.push_back(PPtr<Korvo::Material>(materials[size_t(i % kMaterials)]));
            r.UpdateTransformInfoIfDirty();
            results->nodes[size_t(i)].renderer = &r;
            results->nodes[size_t(i)].transformInfo = r.GetTransformInfo();
        }
        results->isValid = true;
        loop = &GetCameraRenderLoop(*camera);
        ResetRenderLoopPaths();
        InstallForwardShaderRenderLoop();
    }
    bool Valid() const { return shader != nullptr; }

    Camera* camera = nullptr;
    Shader* shader = nullptr;
    std::vector<Korvo::Material*> materials;
    std::vector<std::unique_ptr<DrawCountingRenderer>> renderers;
    std::unique_ptr<CullResults> results;
    RenderLoop* loop = nullptr;
};

Scene& SceneOf(int count)
{
    static Scene* s_Scenes[2] = {};
    Scene*& scene = s_Scenes[count > 1000 ? 1 : 0];
    if (scene == nullptr)
        scene = new Scene(count);
    return *scene;
}

void ForwardPath(benchmark::State& state)
{
    Scene& scene = SceneOf(int(state.range(0)));
    if (!scene.Valid())
        return state.SkipWithError("the shader did not load");
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
        DoRenderLoop(*scene.loop, kRenderPathForward, *scene.results, nullptr, false);
    device.ResetFrameStats();
    DrawCountingRenderer::draws = 0;
    DoRenderLoop(*scene.loop, kRenderPathForward, *scene.results, nullptr, false);
    state.counters["setPasses"] = double(device.GetFrameStats().GetSetPassCalls());
    state.counters["draws"] = double(DrawCountingRenderer::draws);
    state.counters["setPassRatioToBare"] = double(device.GetFrameStats().GetSetPassCalls()) / double(state.range(0));
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(ForwardPath)->Arg(1000)->Arg(10000);

// Every object: its material's pass set, then its draw.
void BareSetPassPerObject(benchmark::State& state)
{
    Scene& scene = SceneOf(int(state.range(0)));
    if (!scene.Valid())
        return state.SkipWithError("the shader did not load");
    GfxDevice& device = GetGfxDevice();
    Vistrel::Pass* pass = scene.shader->GetParsedShader()->subShaders[0]->passes[0];
    auto submit = [&] {
        for (const VisibleNode& node : scene.results->nodes)
        {
            Korvo::Material* material = node.renderer->GetMaterial(0).Resolve();
            const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, scene.shader, 0, true);
            if (channels != nullptr)
            {
                device.SetWorldMatrix(node.transformInfo.worldMatrix);
                node.renderer->Render(0, *channels);
            }
        }
    };
    for (auto _ : state)
        submit();
    device.ResetFrameStats();
    DrawCountingRenderer::draws = 0;
    submit();
    state.counters["setPasses"] = double(device.GetFrameStats().GetSetPassCalls());
    state.counters["draws"] = double(DrawCountingRenderer::draws);
    state.SetItemsProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(BareSetPassPerObject)->Arg(1000)->Arg(10000);
} // namespace forwardbench

