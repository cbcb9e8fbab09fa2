// A realtime reflection probe update at 128 x 128 on Mesa, step by step (the six face renders
// through the probe camera, the level-1 blur, the finish: the rest of the blurred chain and the
// copy into the probe's texture), against a plain cube-map render of the same six faces by a
// camera at the probe's place into the same cube target, in the same process. The scene is six
// flat-coloured quads around the probe, culled and drawn through the forward loop. Each side runs
// 15 updates ended with glFinish, alternately; the medians and the ratio of the whole update to
// the plain render are reported.

#include "Runtime/Camera/Camera.h"
#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RenderManager.h"
#include "Runtime/Camera/RenderSettings.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/Mesh/MeshVertexFormat.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/Shader.h"
#include "tests/Runtime/Camera/SideQuadScene.h"
#include "tests/Runtime/Graphics/RendererWorld.h"
#include "tests/Runtime/Shaders/ShaderAssetStartup.h"
#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/GfxDeviceGLESFixture.h"
#include "tests/Shared/TestPaths.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

namespace probeupdatebench
{
const int kUpdates = 15;

void RegisterProbeBenchClasses()
{
    RegisterClass_Texture();
    RegisterClass_RenderTexture();
    RegisterClass_Texture2D();
    RegisterClass_Cubemap();
    RegisterClass_QualitySettings();
    RegisterClass_RenderSettings();
    RegisterClass_ReflectionProbe();
    RegisterClass_ScriptMapper();
}

std::string ReadText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

struct Scene
{
    std::unique_ptr<glestest::GLESDeviceSession> session;
    ReflectionProbe* probe = nullptr;
    Camera* camera = nullptr;

    bool Start()
    {
        renderertest::StartWorld(&RegisterProbeBenchClasses);
        shadertest::StartShaderGlobalsWithRecordingDevice();
        session.reset(new glestest::GLESDeviceSession(apiOpenGLES3, kGfxRendererGLES3, 64, 64));
        if (!session->Valid())
            return false;
        shadertest::SelectGLES3ShaderTarget();
        CleanupMeshVertexFormatManager();
        InitializeMeshVertexFormatManager();
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
        RenderBufferManager::InitRenderBufferManager();
        RenderManager::InitializeClass();
        ReflectionProbes::InitializeClass();
        ResetCameraRenderHooks();
        InstallRenderLoopHooks();
        InstallForwardShaderRenderLoop();
        InstallProbeRendererHooks();

        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, mapper);
        // The face renders copy each face into the cube target with the blit copy material.
        for (const char* name : {"Internal-CubeCopy", "Internal-CubeBlur", "Internal-CubeBlend", "Internal-BlitCopy"})
        {
            Shader* shader = korvotest::MakeBakedShader(
                name, ReadText(korvotest::BuiltinShadersDir() + "/" + name + ".shader"));
            if (shader == nullptr)
                return false;
            mapper->GetShaders().Add(shader, shader->GetName());
        }
        Shader* unlit = korvotest::MakeBakedShader("Test/UnlitColor", ReadText(KORVO_PROBE_BENCH_SHADER));
        if (unlit == nullptr)
            return false;
        for (int side = 0; side < 6; ++side)
            AddQuad(sidequads::kSideDirections[side], *unlit,
                    ColorRGBAf(side & 1 ? 1.0f : 0.2f, side & 2 ? 1.0f : 0.2f, side & 4 ? 1.0f : 0.2f, 1.0f));

        Korvo::GameObject* go = CreateGameObject("Probe", "Transform", nullptr);
        std::string error;
        probe = static_cast<ReflectionProbe*>(AddComponent(*go, ReflectionProbe::GetClassIDStatic(), nullptr, &error));
        if (probe == nullptr)
            return false;
        probe->m_Mode = ReflectionProbe::kModeRealtime;
        probe->m_RefreshMode = ReflectionProbe::kRefreshViaScripting;
        probe->m_Resolution = 128;
        probe->m_HDR = false;
        probe->m_ClearFlags = Camera::kSolidColor;
        Korvo::GameObject* cameraObject = CreateGameObject("Plain Camera", "Transform", nullptr);
        camera = static_cast<Camera*>(AddComponent(*cameraObject, Camera::GetClassIDStatic(), nullptr, &error));
        if (camera == nullptr)
            return false;
        camera->SetClearFlags(Camera::kSolidColor);
        camera->SetNear(probe->m_NearClip);
        camera->SetFar(probe->m_FarClip);
        return true;
    }

    // The quad on the direction's side (SideQuadScene.h), in its colour.
    static void AddQuad(const Vector3f& direction, Shader& shader, const ColorRGBAf& color)
    {
        Mesh* mesh = sidequads::MakeSideQuadMesh(direction);
        Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
        material->SetColor(Vistrel::FastPropertyName("_Color"), color);
        Korvo::GameObject* go = CreateGameObject("Side", "Transform", nullptr);
        std::string error;
        MeshRenderer* renderer =
            static_cast<MeshRenderer*>(AddComponent(*go, MeshRenderer::GetClassIDStatic(), nullptr, &error));
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(material), 0);
    }

    // The step's time to glFinish; its draws go to `draws`.
    double Timed(void (*step)(Scene&), double& draws)
    {
        typedef std::chrono::steady_clock Clock;
        session->device->ResetFrameStats();
        const Clock::time_point t0 = Clock::now();
        step(*this);
        session->device->FinishRendering();
        const double us = std::chrono::duration<double, std::micro>(Clock::now() - t0).count();
        draws = double(session->device->GetFrameStats().GetDrawStats().calls);
        return us;
    }
};

void RenderFacesStep(Scene& s) { GetReflectionProbes().RenderProbeFaces(s.probe, 63); }
void BlurStep(Scene& s) { GetReflectionProbes().BlurProbeFaces(s.probe, 63); }
void FinishStep(Scene& s)
{
    GetReflectionProbes().BlurMipmapLevelsFrom(s.probe, 2);
    GetReflectionProbes().PresentProbe(s.probe);
}
// The same six faces by a plain camera into the cube target the probe's faces went to.
RenderTexture* s_PlainTarget = nullptr;
void PlainRender(Scene& s) { s.camera->StandaloneRenderToCubemap(s_PlainTarget, 63); }

// The scene is made once per process: every repetition measures the same world (its meshes keep
// the vertex formats of the one device session).
Scene* World(const char** error)
{
    static const char* s_Error = nullptr;
    static Scene* s_Scene = [] {
        auto* scene = new Scene();
        if (!scene->Start())
        {
            s_Error = "no OpenGL ES or a shader did not load";
            return static_cast<Scene*>(nullptr);
        }
        // One update gives the probe its pooled renderer; its target is the plain render's target.
        RenderFacesStep(*scene);
        ProbeRenderer* renderer = scene->probe->GetAssignedRenderer();
        if (renderer == nullptr || renderer->m_RenderTarget == nullptr)
        {
            s_Error = "the probe got no renderer";
            return static_cast<Scene*>(nullptr);
        }
        s_PlainTarget = renderer->m_RenderTarget;
        BlurStep(*scene);
        FinishStep(*scene);
        return scene;
    }();
    *error = s_Error;
    return s_Scene;
}

void ProbeUpdateAgainstPlainCubeRender(benchmark::State& state)
{
    const char* error = nullptr;
    Scene* world = World(&error);
    if (world == nullptr)
        return state.SkipWithError(error);
    Scene& scene = *world;

    std::vector<double> faces, blur, finish, whole, plain;
    double facesDraws = 0, blurDraws = 0, finishDraws = 0, plainDraws = 0;
    for (auto _ : state)
        for (int u = 0; u < kUpdates; ++u)
        {
            faces.push_back(scene.Timed(&RenderFacesStep, facesDraws));
            blur.push_back(scene.Timed(&BlurStep, blurDraws));
            finish.push_back(scene.Timed(&FinishStep, finishDraws));
            whole.push_back(faces.back() + blur.back() + finish.back());
            plain.push_back(scene.Timed(&PlainRender, plainDraws));
        }
    state.counters["facesDraws"] = facesDraws;
    state.counters["blurDraws"] = blurDraws;
    state.counters["finishDraws"] = finishDraws;
    state.counters["plainDraws"] = plainDraws;
    state.counters["facesMedianUs"] = Median(faces);
    state.counters["blurMedianUs"] = Median(blur);
    state.counters["finishMedianUs"] = Median(finish);
    state.counters["updateMedianUs"] = Median(whole);
    state.counters["plainMedianUs"] = Median(plain);
    state.counters["ratio"] = Median(whole) / std::max(Median(plain), 1e-9);
}
BENCHMARK(ProbeUpdateAgainstPlainCubeRender)->Iterations(1)->UseRealTime()->Unit(benchmark::kMillisecond);
} // namespace probeupdatebench
