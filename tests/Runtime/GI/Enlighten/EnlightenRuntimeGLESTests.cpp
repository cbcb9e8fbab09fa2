// The GI runtime on the OpenGL ES device (Mesa): a scene of the fixture writer's GI data whose
// quad has a META material renders its albedo into the kit, and the debug overlay shows the
// solved irradiance atlas with the quad's layout after the camera's render.

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/GI/Enlighten/EnlightenRuntimeManager.h"
#include "Runtime/GI/Enlighten/OverlayManager.h"
#include "Runtime/Graphics/GISettings.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Graphics/LightmapSettings.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderBufferManager.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ScriptMapper.h"
#include "Runtime/Shaders/ShaderPassContext.h"
#include "Platform/GIKit/EnlightenObjects.h"
#include "tests/Runtime/Camera/ForwardCubeFixture.h"
#include "tests/Shared/GIAtlasQuad.h"
#include "tests/Runtime/GI/GIDataFixtures.h"
#include "tests/Shared/GLTestSupport.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace
{
void RegisterGIRuntimeGLESClasses()
{
    forwardscene::RegisterLitCubeClasses();
    RegisterClass_LightProbes();
    RegisterClass_LightmapSettings();
}
const bool kClassesAdded = (shadertest::ExtraClasses() = &RegisterGIRuntimeGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/GI/golden";

class EnlightenRuntimeGLESTest : public ForwardCubeFixture
{
protected:
    EnlightenRuntimeGLESTest() { (void)kClassesAdded; }
    void TearDown() override
    {
        SetIsWorldPlaying(false);
        EnlightenRuntimeManager::CleanupClass();
        SetManagerPtrInContext(kLightmapSettings, nullptr);
        if (lightmaps != nullptr)
            DestroySingleObject(lightmaps);
        if (RenderBufferManager* pool = GetRenderBufferManagerPtr())
            pool->Cleanup();
        ForwardCubeFixture::TearDown();
    }

    // The scene: realtime GI over one 8 x 8 system in a 16 x 16 atlas, whose quad's realtime
    // lightmap coordinates cover the system's rectangle, drawn with a META material.
    bool StartGIScene()
    {
        if (!StartForwardScene())
            return false;
        const std::string root = korvotest::MakeTempDir("gi-runtime-gles");
        UseBuiltinTextures();
        settings->m_AmbientSkyColor = ColorRGBAf(0.8f, 0.6f, 0.3f, 1.0f);
        lightmaps = ProduceObject<LightmapSettings>();
        SetManagerPtrInContext(kLightmapSettings, lightmaps);
        lightmaps->GetGISettings().m_EnableRealtimeLightmaps = true;
        folder = root + "/GI/Scene";
        if (!korvotest::WriteSystemFiles(folder, system, 8, 8))
            return false;

        Shader* meta = LoadTestShader("Test-GIMeta");
        if (meta == nullptr || !meta->IsSupported())
            return false;
        Korvo::Material* material = Korvo::Material::CreateMaterial(*meta, 0);
        m_Assets.insert(m_Assets.begin(), material);
        material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(0.9f, 0.7f, 0.5f, 1.0f));
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("GI quad");
        go->AddComponentInternal(ProduceObject<Transform>());
        quad = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(quad);
        go->Activate();
        m_GameObjects.push_back(go);
        // Behind the camera: the scene draws nothing of it, the overlay its layout.
        Mesh* mesh = gitest::MakeAtlasQuad(0.1f, 0.1f, 0.8f, 1.0f, 3.0f);
        m_Assets.push_back(mesh);
        quad->SetSharedMesh(PPtr<Mesh>(mesh));
        quad->SetMaterialCount(1);
        quad->SetMaterial(PPtr<Korvo::Material>(material), 0);

        EnlightenSceneMapping& mapping = lightmaps->GetEnlightenSceneMapping();
        EnlightenRendererInformation r;
        r.renderer = PPtr<Object>(quad);
        r.systemId = 0;
        mapping.m_Renderers.push_back(r);
        EnlightenSystemInformation s;
        s.rendererSize = 1;
        s.atlasOffsetX = 4;
        s.atlasOffsetY = 4;
        s.inputSystemHash = s.radiositySystemHash = system;
        mapping.m_Systems.push_back(s);
        EnlightenSystemAtlasInformation a;
        a.atlasSize = 16;
        mapping.m_SystemAtlases.push_back(a);
        mapping.BuildRemapTables();

        // After the forward scene's hooks: the runtime installs the overlay hook.
        EnlightenRuntimeManager::InitializeClass();
        manager = EnlightenRuntimeManager::Get();
        manager->SyncRuntimeData(folder);
        return manager->GetLoadedSystems().size() == 1;
    }

    // The overlays' shaders listed in a script mapper, as the built-in resources list them.
    void ListDebugShaders()
    {
        ScriptMapper* mapper = ProduceObject<ScriptMapper>();
        m_Assets.push_back(mapper);
        for (const char* file : {"GIDebug-TextureUV", "Unlit-Color", "GIDebug-UV1sAsPositions"})
        {
            std::ifstream in(std::string(korvotest::SourceDir()) + "/Runtime/Shaders/BuiltinShaders/" + file + ".shader",
                             std::ios::binary);
            const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
            const size_t open = text.find("Shader \"") + 8;
            const std::string name = text.substr(open, text.find('"', open) - open);
            Shader* shader = BakeAndLoadShader(name, text, "builtin");
            ASSERT_TRUE(shader != nullptr && shader->IsSupported()) << file;
            mapper->GetShaders().Add(shader, name);
        }
        SetManagerPtrInContext(kScriptMapper, mapper);
    }

    const Hash128 system = korvotest::FixtureHash(1);
    std::string folder;
    LightmapSettings* lightmaps = nullptr;
    EnlightenRuntimeManager* manager = nullptr;
    MeshRenderer* quad = nullptr;
};
} // namespace

TEST_F(EnlightenRuntimeGLESTest, TheScheduledAlbedoRendersAndReachesTheKit)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartGIScene());
    ASSERT_EQ(1u, manager->GetMaterialsScheduledCount());
    Enlighten::ClearMaterialCalls();
    manager->GetUpdateManager()->ClearCommands();
    manager->Update();
    EXPECT_EQ(0u, manager->GetMaterialsScheduledCount());
    EXPECT_EQ(1u, manager->GetAlbedoCounter());
    size_t albedoSends = 0;
    for (const Enlighten::RecordedCommand& c : manager->GetUpdateManager()->GetCommands())
        albedoSends += c.m_Kind == Enlighten::kCommandSetAlbedoData;
    EXPECT_EQ(1u, albedoSends);
    bool albedoFromTexture = false, emissionFromTexture = false;
    for (const Enlighten::MaterialCall& call : Enlighten::GetMaterialCalls())
    {
        albedoFromTexture |= call.m_Kind == Enlighten::kCallInitialiseAlbedoFromTexture;
        emissionFromTexture |= call.m_Kind == Enlighten::kCallInitialiseEmissiveFromTexture;
    }
    EXPECT_TRUE(albedoFromTexture);
    EXPECT_TRUE(emissionFromTexture);

    // The rendered albedo: the material's colour inside the quad's rectangle of the system.
    SystemCoreData* data = manager->GetRadiosityDataManager().GetSystemData(system);
    ASSERT_NE(nullptr, data);
    const uint8_t* albedo = data->GetAlbedoTextureData();
    ASSERT_NE(nullptr, albedo);
    const uint8_t* middle = albedo + (size_t(4) * 8 + 4) * 4;
    EXPECT_NEAR(0.9 * 255, middle[0], 3);
    EXPECT_NEAR(0.7 * 255, middle[1], 3);
    EXPECT_NEAR(0.5 * 255, middle[2], 3);
}

TEST_F(EnlightenRuntimeGLESTest, TheIrradianceOverlayMatchesItsGolden)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartGIScene());
    ListDebugShaders();
    manager->Update();
    manager->Update(); // the first solve is handed on at the second frame
    ASSERT_NE(nullptr, GetCameraRenderHooks().renderGIOverlays);

    SetIsWorldPlaying(true);
    OverlayManager& overlays = OverlayManager::Get();
    overlays.SetTarget(quad, system);
    overlays.SetTextureType(kGITextureTypeIrradiance);
    struct CullJobQueue // the culling jobs, run on this thread
    {
        CullJobQueue() { CreateJobQueue("Korvo Job System", "Worker Thread", 0); }
        ~CullJobQueue() { DestroyJobQueue(); }
    } jobs;
    CullResults results;
    camera->Cull(results);
    device->BeginFrame();
    camera->Render(results, g_SharedPassContext, kRenderFlagSetRenderTarget);
    ASSERT_NE(nullptr, overlays.GetCachedTexture());
    // On 128 x 128 the 8 x 8 atlas is shown 118 x 118 at (5, 5) in a white frame at (4, 4).
    const RGBA8Image frame = Frame();
    const std::vector<int> white = {255, 255, 255, 255};
    EXPECT_EQ(white, PixelOf(frame, 4, 60));
    EXPECT_EQ(white, PixelOf(frame, 123, 60));
    EXPECT_EQ(white, PixelOf(frame, 60, 4));
    EXPECT_EQ(white, PixelOf(frame, 60, 123));
    EXPECT_NE(white, PixelOf(frame, 5, 60));
    EXPECT_NE(PixelOf(frame, 2, 2), PixelOf(frame, 6, 60)); // the texture, not the camera's clear
    EXPECT_NE(PixelOf(frame, 6, 60), PixelOf(frame, 64, 64)); // the quad's layout over it
    EXPECT_TRUE(MatchesSceneGolden(kGoldenDir, "gi_overlay_irradiance"));
    device->EndFrame();
}
