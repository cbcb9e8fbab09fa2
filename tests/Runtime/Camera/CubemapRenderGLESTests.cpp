// Cube-map renders on Mesa: the standard golden camera at the origin among six quads of six
// colours, one on each side, renders into a readable cube map through the real cull and the
// forward loop; the centre texel of every face has its quad's colour. A realtime probe at the
// origin then runs its update steps (faces, level-1 blur, finish) and is presented: level 0 keeps
// the colours and the smaller levels mix the faces. Both match their goldens.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GoldenSceneFixture.h"
#include "tests/Runtime/Camera/SideQuadScene.h"

#include "Runtime/Camera/CameraRenderHooks.h"
#include "Runtime/Camera/CameraUtil.h"
#include "Runtime/Camera/CubemapGPUUtility.h"
#include "Runtime/Camera/ImageFilters.h"
#include "Runtime/Camera/ProbeRenderer.h"
#include "Runtime/Camera/ReflectionProbe.h"
#include "Runtime/Camera/ReflectionProbes.h"
#include "Runtime/Camera/RenderLoops/ForwardShaderRenderLoop.h"
#include "Runtime/Camera/RenderLoops/RenderLoop.h"
#include "Runtime/Camera/RendererScene.h"
#include "Runtime/Graphics/Cubemap.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/Mesh/MeshRenderer.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Jobs/Jobs.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace
{
void RegisterCubemapRenderGLESClasses()
{
    RegisterShaderAssetClasses();
    goldentest::RegisterGoldenSceneClasses();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_MeshRenderer();
    RegisterClass_Cubemap();
    RegisterClass_ReflectionProbe();
}
const bool kCubemapRenderClassesAdded = (shadertest::ExtraClasses() = &RegisterCubemapRenderGLESClasses, true);

constexpr const char kCubeGoldenDir[] = "tests/Runtime/Camera/golden";
constexpr int kFaceSize = 32;

// The colour of the quad on each cube face's side (+x, -x, +y, -y, +z, -z).
const int kSideColors[6][3] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {255, 255, 0}, {0, 255, 255}, {255, 0, 255}};

} // namespace

class CubemapRenderGLESTest : public goldentest::GoldenSceneFixture<ShaderAssetFixture>
{
protected:
    CubemapRenderGLESTest()
    {
        (void)kCubemapRenderClassesAdded;
        CreateJobQueue("Korvo Job System", "Worker Thread", 0);
    }
    ~CubemapRenderGLESTest() override { DestroyJobQueue(); }

    // The scene: loops and probe renderer installed, the cube shaders findable, six quads.
    bool StartCubeScene()
    {
        if (!StartScene())
            return false;
        ResetCameraRenderHooks();
        ResetRenderLoopPaths();
        InstallRenderLoopHooks();
        InstallForwardShaderRenderLoop();
        InstallProbeRendererHooks();
        m_Mapper = ProduceObject<ScriptMapper>();
        SetManagerPtrInContext(kScriptMapper, m_Mapper);
        for (const char* file : {"Internal-CubeCopy", "Internal-CubeBlur", "Internal-CubeBlend"})
        {
            Shader* shader = BakeAndLoadShader(file, BuiltinText((std::string(file) + ".shader").c_str()), "cube");
            EXPECT_TRUE(shader != nullptr && shader->IsSupported()) << file;
            if (shader == nullptr)
                return false;
            m_Mapper->GetShaders().Add(shader, shader->GetName());
        }
        // The engine's copy blit fills a cube render texture's faces.
        Shader* blit = BakeAndLoadShader("Internal-BlitCopy", BuiltinText("Internal-BlitCopy.shader"), "blit");
        if (blit == nullptr || !blit->IsSupported())
            return false;
        m_Mapper->GetShaders().Add(blit, blit->GetName());

        Shader* unlit = LoadTestShader("Test-UnlitColor");
        if (unlit == nullptr)
            return false;
        for (int side = 0; side < 6; ++side)
        {
            Korvo::Material* material = MakeMaterial(*unlit);
            const int* c = kSideColors[side];
            material->SetColor(Vistrel::FastPropertyName("_Color"), ColorRGBAf(c[0] / 255.0f, c[1] / 255.0f,
                                                                                c[2] / 255.0f, 1.0f));
            MakeSideQuad(sidequads::kSideDirections[side], *material);
        }
        return true;
    }
    void TearDown() override
    {
        ImageFilters::CleanupImageFilterGlobals();
        GetProbeRendererHooks() = ProbeRendererHooks();
        if (ReflectionProbes* probes = GetReflectionProbesPtr())
            probes->CleanupRendererPool(true);
        ReleaseCubemapGPUMaterials();
        ResetRenderLoopPaths();
        ResetCameraRenderHooks();
        goldentest::GoldenSceneFixture<ShaderAssetFixture>::TearDown();
        if (m_Mapper != nullptr)
        {
            SetManagerPtrInContext(kScriptMapper, nullptr);
            DestroySingleObject(m_Mapper);
            m_Mapper = nullptr;
        }
        Renderer::UpdateAllRenderersInternal(true);
        Korvo::GetRendererScene().Clear();
    }

    Korvo::Material* MakeMaterial(Shader& shader)
    {
        Korvo::Material* material = Korvo::Material::CreateMaterial(shader, 0);
        m_Assets.insert(m_Assets.begin(), material);
        return material;
    }

    // The quad on the direction's side (SideQuadScene.h) in the material.
    void MakeSideQuad(const Vector3f& direction, Korvo::Material& material)
    {
        Mesh* mesh = sidequads::MakeSideQuadMesh(direction);
        m_Assets.push_back(mesh);
        Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
        go->SetName("Side");
        go->AddComponentInternal(ProduceObject<Transform>());
        MeshRenderer* renderer = ProduceObject<MeshRenderer>();
        go->AddComponentInternal(renderer);
        go->Activate();
        m_GameObjects.push_back(go);
        renderer->SetSharedMesh(PPtr<Mesh>(mesh));
        renderer->SetMaterialCount(1);
        renderer->SetMaterial(PPtr<Korvo::Material>(&material), 0);
        renderer->TransformChanged(0);
        renderer->UpdateTransformInfoIfDirty();
    }

    // One face of a level of a cube render texture, read back through the device.
    std::vector<ColorRGBA32> ReadFace(RenderTexture& cube, int mip, int face)
    {
        const int size = std::max(cube.GetDataWidth() >> mip, 1);
        Texture2D* readback = ProduceObject<Texture2D>();
        readback->InitTexture(size, size, 5, 0, 1);
        RenderTexture::SetActive(&cube, mip, CubemapFace(face), 0);
        EXPECT_TRUE(readback->ReadPixels(0, 0, 0, size, size, 0, 0, false, false));
        std::vector<ColorRGBA32> pixels(size_t(size * size));
        readback->GetPixels(0, 0, size, size, 0, pixels.data());
        DestroySingleObject(readback);
        RenderTexture::SetActive(nullptr);
        return pixels;
    }

    // Faces side by side, one row per level, each scaled up to kFaceSize (top row first).
    static RGBA8Image FaceStrip(const std::vector<std::vector<std::vector<ColorRGBA32>>>& levels)
    {
        RGBA8Image image;
        image.width = kFaceSize * 6;
        image.height = kFaceSize * int(levels.size());
        image.pixels.assign(size_t(image.width * image.height * 4), 0);
        for (size_t level = 0; level < levels.size(); ++level)
            for (int face = 0; face < 6; ++face)
            {
                const std::vector<ColorRGBA32>& pixels = levels[level][size_t(face)];
                const int size = int(std::lround(std::sqrt(double(pixels.size()))));
                for (int y = 0; y < kFaceSize; ++y)
                    for (int x = 0; x < kFaceSize; ++x)
                    {
                        const ColorRGBA32 c =
                            pixels[size_t((y * size / kFaceSize) * size + (x * size / kFaceSize))];
                        const size_t at = ((level * kFaceSize + size_t(kFaceSize - 1 - y)) * size_t(image.width) +
                                           size_t(face * kFaceSize + x)) *
                                          4;
                        image.pixels[at] = c.r;
                        image.pixels[at + 1] = c.g;
                        image.pixels[at + 2] = c.b;
                        image.pixels[at + 3] = 255;
                    }
            }
        return image;
    }

    static ::testing::AssertionResult HasSideColor(const ColorRGBA32& texel, int side)
    {
        const int* c = kSideColors[side];
        if (std::abs(texel.r - c[0]) <= 2 && std::abs(texel.g - c[1]) <= 2 && std::abs(texel.b - c[2]) <= 2)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "face " << side << " shows (" << int(texel.r) << ", " << int(texel.g)
                                             << ", " << int(texel.b) << ")";
    }

    ScriptMapper* m_Mapper = nullptr;
};

TEST_F(CubemapRenderGLESTest, EachFaceOfACubeMapRenderShowsTheQuadOnItsSide)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartCubeScene());
    Cubemap* cubemap = ProduceObject<Cubemap>();
    m_Assets.insert(m_Assets.begin(), cubemap);
    ASSERT_TRUE(cubemap->InitTexture(kFaceSize, kFaceSize, 5, 0, 6));
    ASSERT_TRUE(camera->StandaloneRenderToCubemap(cubemap, 63));

    std::vector<std::vector<ColorRGBA32>> faces(6, std::vector<ColorRGBA32>(kFaceSize * kFaceSize));
    for (int face = 0; face < 6; ++face)
    {
        ASSERT_TRUE(cubemap->GetPixels(0, 0, kFaceSize, kFaceSize, 0, faces[size_t(face)].data(), face));
        const int centre = (kFaceSize / 2) * kFaceSize + kFaceSize / 2;
        EXPECT_TRUE(HasSideColor(faces[size_t(face)][size_t(centre)], face));
    }
    EXPECT_TRUE(korvotest::MatchesGolden(FaceStrip({faces}), kCubeGoldenDir, "cubemap_render_faces",
                                         korvotest::GoldenTolerance()));
}

TEST_F(CubemapRenderGLESTest, ARealtimeProbeKeepsTheColoursAtLevelZeroAndBlursTheSmallerLevels)
{
    KORVO_REQUIRE_GLES();
    ASSERT_TRUE(StartCubeScene());
    ASSERT_TRUE(ReflectionProbes::IsSmoothnessSupported());
    Korvo::GameObject* go = ProduceObject<Korvo::GameObject>();
    go->SetName("Probe");
    go->AddComponentInternal(ProduceObject<Transform>());
    ReflectionProbe* probe = ProduceObject<ReflectionProbe>();
    probe->m_Mode = ReflectionProbe::kModeRealtime;
    probe->m_RefreshMode = ReflectionProbe::kRefreshViaScripting;
    probe->m_Resolution = kFaceSize;
    probe->m_HDR = false;
    probe->m_ClearFlags = Camera::kSolidColor;
    go->AddComponentInternal(probe);
    go->Activate();
    m_GameObjects.push_back(go);

    ReflectionProbes& manager = GetReflectionProbes();
    manager.RenderProbeFaces(probe, 63);
    manager.BlurProbeFaces(probe, 63);
    manager.BlurMipmapLevelsFrom(probe, 2);
    manager.PresentProbe(probe);
    RenderTexture* result = probe->GetRealtimeTexture();
    ASSERT_NE(result, nullptr);
    ASSERT_TRUE(result->HasMipMap());

    std::vector<std::vector<std::vector<ColorRGBA32>>> levels;
    for (int mip = 0; (kFaceSize >> mip) >= 1; ++mip)
    {
        levels.emplace_back();
        for (int face = 0; face < 6; ++face)
            levels.back().push_back(ReadFace(*result, mip, face));
    }
    for (int face = 0; face < 6; ++face)
    {
        const std::vector<ColorRGBA32>& top = levels[0][size_t(face)];
        EXPECT_TRUE(HasSideColor(top[size_t((kFaceSize / 2) * kFaceSize + kFaceSize / 2)], face));
        // The 1 x 1 level has taken in the neighbouring faces.
        EXPECT_FALSE(HasSideColor(levels.back()[size_t(face)][0], face));
    }
    EXPECT_TRUE(korvotest::MatchesGolden(FaceStrip(levels), kCubeGoldenDir, "realtime_probe_levels",
                                         korvotest::GoldenTolerance()));
}

TEST_F(CubemapRenderGLESTest, TheCubeShadersRunAtBothFeatureLevels)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        EndSession();
        ASSERT_TRUE(OpenSession(level));
        for (const char* file : {"Internal-CubeCopy", "Internal-CubeBlur", "Internal-CubeBlend"})
        {
            Shader* shader = BakeAndLoadShader(file, BuiltinText((std::string(file) + ".shader").c_str()), "levels");
            ASSERT_NE(shader, nullptr) << file;
            EXPECT_TRUE(shader->IsSupported()) << file;
            Korvo::Material* material = MakeMaterial(*shader);
            EXPECT_FALSE(material->ShaderHasErrors()) << file;
            EXPECT_NE(material->SetPassSlow(0, g_SharedPassContext, 0), nullptr) << file;
        }
        DestroySessionObjects();
    }
}
