// RenderAlbedo of 100 quads (a 10 × 10 grid of charts) into a 512 × 512 atlas on Mesa, read back,
// against drawing the same meshes once with an unlit test shader into the same kind of target
// (ended with glFinish), in the same process: BM_RenderAlbedo100 over BM_UnlitDraw100.

#include "Runtime/GI/GIAlbedoRendering.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/Graphics/DrawUtil.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "tests/Shared/GIAtlasQuad.h"
#include "tests/Runtime/GI/GIBenchGLESSession.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace
{
const int kAtlasSize = 512;
const int kGrid = 10;

void RegisterBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A quad over one grid cell: its positions and lightmap coordinates are the cell.
Mesh* MakeCellQuad(int cell)
{
    return gitest::MakeAtlasQuad(float(cell % kGrid) / kGrid, float(cell / kGrid) / kGrid, 0.8f / kGrid, 1.0f, 0.0f);
}

struct Scene
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    AlbedoRendererObjects objects;
    std::vector<Mesh*> meshes;
    Korvo::Material* unlit = nullptr;
    std::vector<uint8_t> out = std::vector<uint8_t>(size_t(kAtlasSize) * kAtlasSize * 4);

    bool Start()
    {
        renderertest::StartWorld(&RegisterBenchClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        session = gitest::StartBenchGLESSession(64, 64);
        if (!session->Valid())
            return false;
        const std::string shaders = std::string(KORVO_GI_BENCH_SHADERS) + "/";
        Shader* meta = korvotest::MakeBakedShader("Test/GIMeta", ReadText(shaders + "Test-GIMeta.shader"));
        Shader* plain = korvotest::MakeBakedShader("Test/UnlitColor", ReadText(shaders + "Test-UnlitColor.shader"));
        if (meta == nullptr || plain == nullptr)
            return false;
        unlit = Korvo::Material::CreateMaterial(*plain, 0);
        for (int cell = 0; cell < kGrid * kGrid; ++cell)
        {
            Korvo::Material* material = Korvo::Material::CreateMaterial(*meta, 0);
            material->SetColor(Vistrel::FastPropertyName("_Color"),
                               ColorRGBAf(float(cell % kGrid) / kGrid, float(cell / kGrid) / kGrid, 0.5f, 1.0f));
            Korvo::GameObject* go = CreateGameObject("GI cell", "Transform", nullptr);
            std::string error;
            MeshRenderer* renderer =
                static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::GetClassIDStatic(), nullptr, &error));
            if (renderer == nullptr)
                return false;
            Mesh* mesh = MakeCellQuad(cell);
            meshes.push_back(mesh);
            renderer->SetSharedMesh(PPtr<Mesh>(mesh));
            renderer->SetMaterialCount(1);
            renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
            AlbedoRendererObject object;
            object.instanceID = renderer->GetInstanceID();
            objects.push_back(object);
        }
        return true;
    }
};

Scene* World()
{
    static Scene* s_Scene = [] {
        Scene* scene = new Scene();
        return scene->Start() ? scene : static_cast<Scene*>(nullptr);
    }();
    return s_Scene;
}

void BM_RenderAlbedo100(benchmark::State& state)
{
    Scene* scene = World();
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES or a shader did not load");
        return;
    }
    if (!RenderAlbedo(kAtlasSize, kAtlasSize, scene->objects, scene->out.data(), 0, 0, kGIRenderAlbedo, false, nullptr))
    {
        state.SkipWithError("RenderAlbedo failed");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(RenderAlbedo(kAtlasSize, kAtlasSize, scene->objects, scene->out.data(), 0, 0,
                                              kGIRenderAlbedo, false, nullptr));
}
BENCHMARK(BM_RenderAlbedo100)->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_UnlitDraw100(benchmark::State& state)
{
    Scene* scene = World();
    if (scene == nullptr)
    {
        state.SkipWithError("no OpenGL ES or a shader did not load");
        return;
    }
    GfxDevice& device = GetGfxDevice();
    for (auto _ : state)
    {
        RenderTexture* target =
            GetRenderBufferManager().GetTempBuffer(kAtlasSize, kAtlasSize, kDepthFormatNone, 0, 0, 0, 1);
        device.BeginFrame();
        RenderTexture::SetActive(target);
        device.Clear(7, ColorRGBAf{0, 0, 0, 0}, 1.0f, 0);
        Matrix4x4f ortho;
        ortho.SetOrtho(0, 1, 0, 1, -1, 1);
        device.SetProjectionMatrix(ortho);
        device.SetViewMatrix(Matrix4x4f());
        device.SetWorldMatrix(Matrix4x4f());
        Shader* shader = scene->unlit->GetShader();
        for (Mesh* mesh : scene->meshes)
            if (const ChannelAssigns* channels =
                    scene->unlit->SetPassSlow(0, g_SharedPassContext, shader->GetActiveSubShaderIndex()))
                DrawUtil::DrawMeshRaw(*channels, *mesh, 0);
        device.FinishRendering();
        device.EndFrame();
        RenderTexture::SetActive(nullptr);
        GetRenderBufferManager().ReleaseTempBuffer(target);
    }
}
BENCHMARK(BM_UnlitDraw100)->UseRealTime()->Unit(benchmark::kMillisecond);
}
