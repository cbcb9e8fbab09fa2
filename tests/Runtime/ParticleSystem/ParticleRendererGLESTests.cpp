// Particles on Mesa: three systems of a fixed seed (200 particles in all) in view-aligned, stretched
// and horizontal modes, sorted by distance, written by geometry jobs on two worker threads into one
// chunk of the device's dynamic buffer and drawn through the OpenGL ES device at feature levels 1
// and 2 with a soft round texture times the vertex colour, alpha blended; the frame is compared
// with a golden image. A second frame: a 4 x 4 texture-sheet system of billboards beside a
// mesh-particle system of cubes with colour and size over lifetime, each in its own chunk.

#include "tests/Runtime/Shaders/ShaderAssetTestFixture.h"
#include "tests/Shared/GLESGoldenFixture.h"
#include "tests/Shared/TestScreenManager.h"

#include "Runtime/Camera/Camera.h"
#include "Runtime/GameCode/DelayedCallManager.h"
#include "Runtime/GameCode/GameObjectUtility.h"
#include "Runtime/Graphics/Mesh/Mesh.h"
#include "Runtime/Graphics/QualitySettings.h"
#include "Runtime/Graphics/Renderer.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Graphics/Transform/Transform.h"
#include "Runtime/Input/TimeManager.h"
#include "Runtime/Math/Quaternion.h"
#include "Runtime/Math/Random/Rand.h"
#include "Runtime/ParticleSystem/Modules/ColorModule.h"
#include "Runtime/ParticleSystem/Modules/UVModule.h"
#include "Runtime/ParticleSystem/ParticleSystem.h"
#include "Runtime/ParticleSystem/ParticleSystemGeometry.h"
#include "Runtime/ParticleSystem/ParticleSystemManager.h"
#include "Runtime/ParticleSystem/ParticleSystemRenderer.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/ShaderPassContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using Korvo::Material;

namespace
{
void RegisterParticleGLESClasses()
{
    RegisterShaderAssetClasses();
    RegisterClass_Transform();
    RegisterClass_Camera();
    RegisterClass_Mesh();
    RegisterClass_Renderer();
    RegisterClass_TimeManager();
    RegisterClass_DelayedCallManager();
    RegisterClass_QualitySettings();
    RegisterClass_ParticleSystem();
    RegisterClass_ParticleSystemRenderer();
}
const bool kClassesAdded = (shadertest::ExtraClasses() = &RegisterParticleGLESClasses, true);

constexpr const char kGoldenDir[] = "tests/Runtime/ParticleSystem/golden";
constexpr int kGoldenTolerance = 2;

std::string ParticleShaderText()
{
    return glestest::TexturedColorShaderText("Test/ParticleAlpha",
                                             "Cull Off ZTest Always ZWrite Off Blend SrcAlpha OneMinusSrcAlpha");
}

// A white disc whose alpha falls from 1 at the centre to 0 at the rim.
ColorRGBA32 DiscPixel(int x, int y)
{
    const float dx = (float(x) + 0.5f) / 8.0f - 1.0f, dy = (float(y) + 0.5f) / 8.0f - 1.0f;
    const float a = std::max(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
    return ColorRGBA32(255, 255, 255, uint8_t(a * 255.0f + 0.5f));
}

// A 4 x 4 sheet of 4 x 4-pixel cells, each its own opaque colour.
ColorRGBA32 SheetPixel(int x, int y)
{
    const int cell = (y / 4) * 4 + x / 4;
    return ColorRGBA32(uint8_t(60 + 12 * cell), uint8_t(255 - 14 * cell), uint8_t(cell % 2 ? 230 : 40), 255);
}

// A unit cube of 24 vertices: four per face with its normal and the face's corners as uvs.
Mesh* MakeTexturedCube()
{
    static const Vector3f kNormals[6] = {{1, 0, 0}, {-1, 0, 0}, {0, 1, 0}, {0, -1, 0}, {0, 0, 1}, {0, 0, -1}};
    std::vector<Vector3f> positions, normals;
    std::vector<Vector2f> uvs;
    std::vector<uint32_t> indices;
    for (const Vector3f& n : kNormals)
    {
        const Vector3f up = std::abs(n.y) > 0.5f ? Vector3f(1, 0, 0) : Vector3f(0, 1, 0);
        const Vector3f t = Cross(up, n), b = Cross(n, t);
        const uint32_t first = uint32_t(positions.size());
        const float corners[4][2] = {{-1, -1}, {1, -1}, {1, 1}, {-1, 1}};
        for (const auto& c : corners)
        {
            positions.push_back(0.5f * (n + c[0] * t + c[1] * b));
            normals.push_back(n);
            uvs.push_back(Vector2f(0.5f * (c[0] + 1), 0.5f * (c[1] + 1)));
        }
        for (uint32_t k : {0u, 1u, 2u, 0u, 2u, 3u})
            indices.push_back(first + k);
    }
    Mesh* mesh = ProduceObject<Mesh>();
    mesh->SetVertices(positions.data(), positions.size());
    mesh->SetNormals(normals.data(), normals.size());
    mesh->SetUv(0, uvs.data(), uvs.size());
    mesh->SetSubMeshCount(1, false);
    mesh->SetIndices(indices.data(), indices.size(), 0, kPrimitiveTriangles);
    return mesh;
}
} // namespace

class ParticleRendererGLESTest : public glestest::GLESGoldenFixture<ShaderAssetFixture>
{
protected:
    ParticleRendererGLESTest() : GLESGoldenFixture(2)
    {
        (void)kClassesAdded;
        InitializeParticleSystemModule();
    }
    ~ParticleRendererGLESTest() override
    {
        EndSession();
        CleanupParticleSystemModule();
        SetScreenManager(nullptr);
    }

    bool StartSession(const glestest::GLESLevel& level)
    {
        EndSession();
        if (!OpenSession(level))
            return false;
        m_Screen.SetResolutionImmediate(m_Session->Width(), m_Session->Height(), true, 60);
        SetScreenManager(&m_Screen);
        BeginBlackFrame();
        DynamicVBO::NextFrame();
        return true;
    }

    // count particles of one system around centre, colours and sizes from the generator.
    ParticleSystemRenderer* MakeSystem(Rand& rand, int count, const Vector3f& centre, int mode)
    {
        SetIsWorldPlaying(false);
        Korvo::GameObject* go = CreateGameObject("Effect", "Transform", nullptr);
        m_GameObjects.push_back(go);
        std::string error;
        ParticleSystem* system =
            static_cast<ParticleSystem*>(AddComponent(*go, ParticleSystem::GetClassIDStatic(), nullptr, &error));
        EXPECT_NE(system, nullptr) << error;
        ParticleSystemParticles& p = system->GetParticles();
        p.array_resize(size_t(count));
        // Each draw is its own statement: the order of a call's arguments is up to the compiler,
        // and the golden holds the draws taken left to right.
        auto spread = [&rand] { return rand.GetFloat() * 2 - 1; };
        auto channel = [&rand](int low, int range) { return uint8_t(low + int(rand.Get() % uint32_t(range))); };
        for (int i = 0; i < count; ++i)
        {
            const float px = spread(), py = spread(), pz = spread();
            p.position[i] = centre + Vector3f(px, py, pz);
            const float vx = spread(), vy = spread();
            p.velocity[i] = Vector3f(vx, vy, 0) * 2.0f;
            p.animatedVelocity[i] = Vector3f(0, 0, 0);
            p.rotation[2][i] = rand.GetFloat() * 3.0f;
            p.size[i] = 0.25f + 0.35f * rand.GetFloat();
            const uint8_t r = channel(80, 176), g = channel(80, 176), b = channel(80, 176), a = channel(160, 96);
            p.color[i] = ColorRGBA32(r, g, b, a);
            p.randomSeed[i] = rand.Get();
            p.agePercent[i] = 10.0f;
            p.invStartLifetime[i] = 1.0f;
        }
        ParticleSystemRenderer* renderer = static_cast<ParticleSystemRenderer*>(
            go->QueryComponentExactTypeImplementation(ParticleSystemRenderer::GetClassIDStatic()));
        EXPECT_NE(renderer, nullptr);
        renderer->SetRenderMode(mode);
        renderer->SetSortMode(kParticleSortByDistance);
        renderer->GetEditableData().m_VelocityScale = 0.4f;
        renderer->GetEditableData().m_LengthScale = 1.0f;
        return renderer;
    }

    // A shader drawing the texture times the vertex colour, and a material with the texture.
    Material* TexturedMaterial(Texture2D* texture)
    {
        Shader* shader = BakeAndLoadShader("Test/ParticleAlpha", ParticleShaderText(), "particles");
        EXPECT_NE(shader, nullptr);
        if (shader == nullptr)
            return nullptr;
        Material* material = Material::CreateMaterial(*shader, 0);
        material->SetTexture(Vistrel::FastPropertyName("_MainTex"), texture);
        m_Assets.push_back(material);
        m_Assets.push_back(shader);
        return material;
    }

    // An orthographic camera over x in [-4, 4] and y in [-2, 2], turned 30 degrees down.
    Camera* TiltedCamera()
    {
        Camera* camera = ProduceObject<Camera>();
        m_Assets.push_back(camera);
        Matrix4x4f view;
        view.SetTRInverse(Vector3f(0, 5, -8.66f), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5235988f));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f turned = view;
        MultiplyMatrices4x4(&flip, &turned, &view);
        camera->SetOrthographic(true);
        camera->SetWorldToCameraMatrix(view);
        Matrix4x4f projection;
        projection.SetOrtho(-4, 4, -2, 2, 0.1f, 100);
        camera->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);
        return camera;
    }

    TestScreenManager m_Screen;
};

TEST_F(ParticleRendererGLESTest, TwoHundredParticlesInThreeModesSortedAndBlended)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Shader* shader = BakeAndLoadShader("Test/ParticleAlpha", ParticleShaderText(), "particles");
        ASSERT_NE(shader, nullptr);
        ASSERT_TRUE(shader->IsSupported());
        Texture2D* disc = ProduceObject<Texture2D>();
        disc->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(DiscPixel(x, y));
        ASSERT_TRUE(disc->SetPixels32(0, pixels.data(), int(pixels.size())));
        disc->Apply(false, false);
        Material* material = Material::CreateMaterial(*shader, 0);
        material->SetTexture(Vistrel::FastPropertyName("_MainTex"), disc);
        m_Assets = {material, disc, shader};

        Rand rand(1234);
        std::vector<ParticleSystemRenderer*> renderers = {
            MakeSystem(rand, 70, Vector3f(-2.6f, 0, 0), kParticleRenderBillboard),
            MakeSystem(rand, 60, Vector3f(0, 0, 0), kParticleRenderStretched),
            MakeSystem(rand, 70, Vector3f(2.6f, 0, 0), kParticleRenderHorizontal)};

        // An orthographic camera over x in [-4, 4] and y in [-2, 2], turned 30 degrees down so the
        // horizontal quads show.
        Camera* camera = ProduceObject<Camera>();
        m_Assets.push_back(camera);
        Matrix4x4f view;
        view.SetTRInverse(Vector3f(0, 5, -8.66f), AxisAngleToQuaternion(Vector3f(1, 0, 0), 0.5235988f));
        Matrix4x4f flip;
        flip.SetScale(Vector3f(1, 1, -1));
        const Matrix4x4f turned = view;
        MultiplyMatrices4x4(&flip, &turned, &view);
        camera->SetOrthographic(true);
        camera->SetWorldToCameraMatrix(view);
        Matrix4x4f projection;
        projection.SetOrtho(-4, 4, -2, 2, 0.1f, 100);
        camera->SetProjectionMatrix(projection);
        device->SetViewMatrix(view);
        device->SetProjectionMatrix(projection);

        std::vector<BaseRenderer*> visible(renderers.begin(), renderers.end());
        ParticleSystemGeometryJob::ScheduleJobs(visible.data(), int(visible.size()), *camera);
        ASSERT_NE(renderers[0]->GetChunkHandle().vbPtr, nullptr);
        EXPECT_EQ(renderers[2]->GetChunkHandle().id, renderers[0]->GetChunkHandle().id);

        Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
        const ChannelAssigns* channels = material->SetPassFast(pass, g_SharedPassContext, shader, 0);
        ASSERT_NE(channels, nullptr);
        std::vector<RenderMultipleMeshEntry> entries(renderers.size());
        for (size_t i = 0; i < renderers.size(); ++i)
            entries[i].renderer = renderers[i];
        const uint32_t batches = device->GetFrameStats().GetDrawStats().batches;
        renderers[0]->RenderMultiple(entries.data(), int(entries.size()), *channels);
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().batches, batches + 1); // one chunk, one draw

        const RGBA8Image frame = Frame();
        int lit = 0;
        for (size_t i = 0; i < frame.pixels.size(); i += 4)
            lit += frame.pixels[i] + frame.pixels[i + 1] + frame.pixels[i + 2] > 60 ? 1 : 0;
        EXPECT_GT(lit, int(frame.pixels.size() / 4 / 20)); // the particles cover a fair part of the frame
        EXPECT_TRUE(korvotest::MatchesGolden(frame, kGoldenDir, "particles_three_modes", kGoldenTolerance));
    }
}

TEST_F(ParticleRendererGLESTest, SheetFramesBesideMeshParticlesWithColourAndSizeOverLifetime)
{
    KORVO_REQUIRE_GLES();
    for (const glestest::GLESLevel& level : glestest::kGLESLevels)
    {
        SCOPED_TRACE(level.name);
        ASSERT_TRUE(StartSession(level));
        Texture2D* sheet = ProduceObject<Texture2D>();
        sheet->InitTexture(16, 16, kTexFormatRGBA32, 0, 1, 1);
        std::vector<ColorRGBA32> pixels;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                pixels.push_back(SheetPixel(x, y));
        ASSERT_TRUE(sheet->SetPixels32(0, pixels.data(), int(pixels.size())));
        sheet->SetFilterMode(kTexFilterNearest);
        sheet->Apply(false, false);
        Texture2D* white = ProduceObject<Texture2D>();
        white->InitTexture(2, 2, kTexFormatRGBA32, 0, 1, 1);
        const std::vector<ColorRGBA32> whitePixels(4, ColorRGBA32(255, 255, 255, 255));
        ASSERT_TRUE(white->SetPixels32(0, whitePixels.data(), 4));
        white->Apply(false, false);
        m_Assets = {sheet, white};
        Material* material = TexturedMaterial(sheet);
        ASSERT_NE(material, nullptr);
        Material* plain = TexturedMaterial(white);
        ASSERT_NE(plain, nullptr);
        Mesh* cube = MakeTexturedCube();
        m_Assets.push_back(cube);

        AnimationCurve::KeyframeContainer rising;
        rising.push_back(AnimationCurve::Keyframe(0.0f, 0.0f));
        rising.push_back(AnimationCurve::Keyframe(1.0f, 1.0f));
        // Sixteen billboards at ages spread over their lives: every frame of the sheet once.
        Rand rand(162);
        ParticleSystemRenderer* frames = MakeSystem(rand, 16, Vector3f(-2.2f, 0, 0), kParticleRenderBillboard);
        ParticleSystem& sheetSystem = *static_cast<ParticleSystem*>(
            frames->GetGameObject().QueryComponentExactTypeImplementation(ParticleSystem::GetClassIDStatic()));
        for (int i = 0; i < 16; ++i)
        {
            ParticleSystemParticles& p = sheetSystem.GetParticles();
            p.position[i] = Vector3f(-3.4f + 0.8f * float(i % 4), 1.2f - 0.8f * float(i / 4), 0);
            p.rotation[2][i] = 0.0f;
            p.size[i] = 0.7f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.agePercent[i] = (float(i) + 0.5f) * 100.0f / 16.0f;
        }
        UVModule& uv = sheetSystem.GetUVModule();
        uv.SetEnabled(true);
        uv.SetTiles(4, 4);
        uv.GetCurve().GetMax().Assign(AnimationCurve::KeyframeContainer(rising));
        uv.GetCurve().SetState(kMMCCurve);
        frames->SetSortMode(kParticleSortNone);

        // Twelve cubes, turned each its own way, whose colour goes from orange to blue and whose size
        // grows over their lives.
        ParticleSystemRenderer* cubes = MakeSystem(rand, 12, Vector3f(2.0f, 0, 0), kParticleRenderMesh);
        ParticleSystem& meshSystem = *static_cast<ParticleSystem*>(
            cubes->GetGameObject().QueryComponentExactTypeImplementation(ParticleSystem::GetClassIDStatic()));
        for (int i = 0; i < 12; ++i)
        {
            ParticleSystemParticles& p = meshSystem.GetParticles();
            p.position[i] = Vector3f(0.7f + 0.95f * float(i % 4), 1.1f - 1.1f * float(i / 4), 0);
            p.agePercent[i] = (float(i) + 0.5f) * 100.0f / 12.0f;
            p.color[i] = ColorRGBA32(255, 255, 255, 255);
            p.size[i] = 0.8f;
        }
        ColorModule& color = meshSystem.GetColorModule();
        color.SetEnabled(true);
        MinMaxGradient& g = color.GetGradient();
        g.minMaxState = kMMGGradient;
        g.maxGradient.m_Keys[0] = ColorRGBA32(255, 150, 30, 255);
        g.maxGradient.m_Keys[1] = ColorRGBA32(40, 110, 255, 255);
        SizeModule& size = meshSystem.GetSizeModule();
        size.SetEnabled(true);
        AnimationCurve::KeyframeContainer growing;
        growing.push_back(AnimationCurve::Keyframe(0.0f, 0.3f));
        growing.push_back(AnimationCurve::Keyframe(1.0f, 1.0f));
        size.GetCurve().GetMax().Assign(std::move(growing));
        size.GetCurve().SetState(kMMCCurve);
        cubes->SetSortMode(kParticleSortByDistance);
        cubes->SetMeshReference(0, PPtr<Mesh>(cube));
        cubes->UpdateCachedMesh();

        Camera* camera = TiltedCamera();
        std::vector<BaseRenderer*> visible = {frames, cubes};
        ParticleSystemGeometryJob::ScheduleJobs(visible.data(), int(visible.size()), *camera);
        ASSERT_NE(frames->GetChunkHandle().vbPtr, nullptr);
        ASSERT_NE(cubes->GetChunkHandle().vbPtr, nullptr);
        EXPECT_NE(cubes->GetChunkHandle().id, frames->GetChunkHandle().id);
        EXPECT_EQ(cubes->GetMeshData().batches.TotalVertices(), 12u * 24);

        // The sheet with its texture, then the cubes in white times their colours.
        const uint32_t batches = device->GetFrameStats().GetDrawStats().batches;
        for (auto [renderer, drawn] : {std::pair{frames, material}, std::pair{cubes, plain}})
        {
            Shader* shader = drawn->GetShader();
            Vistrel::Pass* pass = shader->GetParsedShader()->subShaders[0]->passes[0];
            const ChannelAssigns* channels = drawn->SetPassFast(pass, g_SharedPassContext, shader, 0);
            ASSERT_NE(channels, nullptr);
            RenderMultipleMeshEntry entry;
            entry.renderer = renderer;
            renderer->RenderMultiple(&entry, 1, *channels);
        }
        EXPECT_EQ(device->GetFrameStats().GetDrawStats().batches, batches + 2); // one batch of cubes, one of billboards

        const RGBA8Image frame = Frame();
        EXPECT_TRUE(korvotest::MatchesGolden(frame, kGoldenDir, "particles_sheet_and_meshes", kGoldenTolerance));
    }
}
