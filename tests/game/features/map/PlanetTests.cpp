// Planets, atmospheres and clouds on code-built planets: what reaches the planet material and in
// which order (the material write log), the tech level, the baked alpha, the nebula's hue, the
// shells' scales, speeds and render queues, the atmosphere's scattering, horizon and look-up
// texture against the golden-data script, the baking mesh, and re-applying without orphans.
#include "tests/game/features/map/SpaceDressingTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/platform/Quality.h"
#include "game/util/Extensions.h"

#include "tests/Shared/BakedShaderLoad.h"
#include "tests/Shared/TestPaths.h"

#include "Runtime/Graphics/Texture.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "Runtime/Shaders/Material.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::GameObject;
using ReravUveruv::TextureFormat;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using D = SpaceDressing;

constexpr float kTexel = 1.0f / 255.0f;

void ExpectColor(const Color& actual, const Color& expected, float tolerance = 1e-5f)
{
    EXPECT_NEAR(actual.r, expected.r, tolerance);
    EXPECT_NEAR(actual.g, expected.g, tolerance);
    EXPECT_NEAR(actual.b, expected.b, tolerance);
    EXPECT_NEAR(actual.a, expected.a, tolerance);
}

int RenderQueue(const Ref<ReravUveruv::Material>& material)
{
    return static_cast<Korvo::Material*>(material->GetCachedPtr())->GetCustomRenderQueue();
}

class PlanetTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SpaceDressingClasses);
        GameUITest::SetUp();
        Korvo::Material::SetWriteLog(&writes);
    }
    void TearDown() override
    {
        Korvo::Material::SetWriteLog(nullptr);
        if (m_Shader)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(m_Shader.Get()), true);
        m_Shader = nullptr;
        GameUITest::TearDown();
    }
    // The writes from the first one of the property on.
    std::vector<std::string> WritesFrom(const std::string& first) const
    {
        for (size_t i = 0; i < writes.size(); ++i)
            if (writes[i].rfind(first, 0) == 0)
                return std::vector<std::string>(writes.begin() + long(i), writes.end());
        return {};
    }

    // A second shader object, destroyed with the test.
    Ref<ReravUveruv::Shader> SecondShader()
    {
        const std::string source =
            korvotest::ReadFileBytes(korvotest::SourceDir() + "/Runtime/Shaders/BuiltinShaders/UI-Default.shader");
        ::Shader* shader = korvotest::MakeBakedShader("UI/Default", source);
        if (shader == nullptr)
            return nullptr;
        m_Shader = Ref<ReravUveruv::Shader>(static_cast<ReravUveruv::Shader*>(Scripting::ScriptingWrapperFor(shader)));
        return m_Shader;
    }

    std::vector<std::string> writes;
    Ref<ReravUveruv::Shader> m_Shader;
};

TEST_F(PlanetTest, ARockyPlanetWritesItsDataInOrderAndSetsUpItsShells)
{
    D::Nebula(Color(0, 1, 0, 1));
    D::Planet planet = D::BuildPlanet(UIMaterial());
    PlanetDescriptor::Data& data = planet.descriptor->data;
    data.Palette.gradient = D::Gradient({{Color(1, 0, 0, 1), 0}, {Color(0, 0, 1, 1), 1}}, {{1, 0}, {1, 1}});
    data.Surface1 = ReravUveruv::Texture2D::New(4, 4);
    data.Surface2 = ReravUveruv::Texture2D::New(4, 4);
    data.Surface3 = ReravUveruv::Texture2D::New(4, 4);
    data.Tech = ReravUveruv::Texture2D::New(4, 4);
    data.Surface1Offset = ReravUveruv::Vector2(0.1f, 0.2f);
    data.Surface2Offset = ReravUveruv::Vector2(0.3f, 0.4f);
    data.Surface3Offset = ReravUveruv::Vector2(0.5f, 0.6f);
    data.SurfaceScale = Vector3(2, 3, 4);
    data.TechScale = 5;
    data.WaterHeight = 0.5f;
    data.TechHeight = 0.5f;
    data.Color1 = Color(0.1f, 0, 0, 1);
    data.Value1 = 7;
    data.Color2 = Color(0.2f, 0, 0, 1);
    data.Color3 = Color(0.3f, 0, 0, 1);
    data.Value2 = 8;
    data.Color4 = Color(0.4f, 0, 0, 1);
    data.Color5 = Color(0.5f, 0, 0, 1);
    data.HueColor = Color(1, 0, 0, 1);
    data.TechColor = Color(0.6f, 0, 0, 1);
    data.AtmosphereHeight = 2;
    data.CloudSpeed = 1;
    data.RotationSpeed = 0.2f;
    data.CloudDensity = 0.7f;
    data.CloudFactor = 0.9f;
    planet.descriptor->Apply();

    const std::vector<std::string> expected = {
        "texture _Palette 1",
        "texture _Surface1 1", "placement _Surface1 1 1 0.1 0.2", "placement _Surface1 2 2 0.1 0.2",
        "texture _Surface2 1", "placement _Surface2 1 1 0.3 0.4", "placement _Surface2 3 3 0.3 0.4",
        "texture _Surface3 1", "placement _Surface3 1 1 0.5 0.6", "placement _Surface3 4 4 0.5 0.6",
        "float _WaterHeight 0.5",
        "texture _Tech 1", "placement _Tech 5 5 0 0",
        "float _TechLevel 0.75",
        "vector _Color1 0.1 0 0 1", "float _Value1 7", "vector _Color2 0.2 0 0 1", "vector _Color3 0.3 0 0 1",
        "float _Value2 8", "vector _Color4 0.4 0 0 1", "vector _Color5 0.5 0 0 1", "vector _HueColor 0 1 0 1",
        "vector _TechColor 0.6 0 0 1",
        // The clouds: speed (1 + 0.2 × 30) / 30.
        "float _CloudDensity 0.7", "texture _Cloud1 0", "texture _Cloud2 0", "vector _CloudColor 1 1 1 1",
        "float _Speed 0.233333", "float _CloudFactor 0.9",
        // The atmosphere, forward scatter 0.5.
        "texture _Lut 1", "vector _Scattering -1.99368 0.00631456 1.99369 1.5", "vector _Falloff 0 4 0 0",
        "float _Intensity 3"};
    EXPECT_EQ(WritesFrom("texture _Palette"), expected);

    // One material for the three meshes, and the shells' scales.
    for (const Ref<GameObject>& mesh : planet.meshes)
        EXPECT_EQ(mesh->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial(), planet.descriptor->material);
    EXPECT_NEAR(planet.atmosphere->get_transform()->get_localScale().x, 1.2f, 1e-6f);
    EXPECT_NEAR(planet.clouds->get_transform()->get_localScale().x, 1.1f, 1e-6f);

    // The palette made from the gradient: 128 texels, owned by generated.
    ASSERT_EQ(planet.descriptor->generated.size(), 2u);
    const Ref<ReravUveruv::Texture2D> palette = ReravUveruv::CastTo<ReravUveruv::Texture2D>(planet.descriptor->generated[1].Get());
    ASSERT_TRUE(palette);
    EXPECT_EQ(palette->get_width(), 128);
    planet.descriptor->Cleanup();
    EXPECT_FALSE(IsLiveObject(palette.Get()));
    EXPECT_TRUE(planet.descriptor->generated.empty());
}

TEST_F(PlanetTest, TechLevelBakedAlphaAndShaderChoice)
{
    struct TechCase
    {
        float water, tech, expected;
    };
    for (const TechCase& c : {TechCase{0.5f, 0.5f, 0.75f}, TechCase{0.9f, 0, 0}, TechCase{0, 0.25f, 0.25f}, TechCase{0.3f, -1, 0}})
        EXPECT_FLOAT_EQ(PlanetDescriptor::TechLevel(c.water, c.tech), c.expected) << c.water << " " << c.tech;

    for (int format = 0; format <= 64; ++format)
    {
        const bool alpha = format == 2 || format == 5 || format == 12 || format == 13 || format == 14 || format == 31 || format == 33;
        EXPECT_EQ(PlanetDescriptor::BakedAlpha(TextureFormat(format)), alpha ? 1.0f : 0.0f) << format;
    }

    // Baked beats low quality beats normal; a baked planet writes its texture and alpha only.
    D::Planet planet = D::BuildPlanet(UIMaterial());
    const Ref<ReravUveruv::Shader> normal = UIMaterial()->get_shader();
    const Ref<ReravUveruv::Shader> low = SecondShader();
    ASSERT_TRUE(low);
    planet.descriptor->shader = normal;
    planet.descriptor->lowQualityShader = low;
    planet.descriptor->bakedShader = low;
    planet.descriptor->Apply();
    EXPECT_EQ(planet.descriptor->material->get_shader(), normal);
    QualityManager::get_instance()->set_shaderQuality(1);
    planet.descriptor->Apply();
    EXPECT_EQ(planet.descriptor->material->get_shader(), low);
    QualityManager::get_instance()->set_shaderQuality(0);
    planet.descriptor->lowQualityShader = normal;
    planet.descriptor->bakedTexture = ReravUveruv::Texture2D::New(4, 4, TextureFormat::RGBA32, false);
    writes.clear();
    planet.descriptor->Apply();
    EXPECT_EQ(planet.descriptor->material->get_shader(), low);
    const std::vector<std::string> baked = WritesFrom("texture _Baked");
    ASSERT_GE(baked.size(), 3u);
    EXPECT_EQ(baked[1], "float _BakedAlpha 0");
    EXPECT_EQ(baked[2], "vector _Color1 0 0 0 0");
    EXPECT_TRUE(WritesFrom("texture _Palette").empty());
}

TEST_F(PlanetTest, AGasGiantWritesItsDataAndRenderQueuesFollowTheShells)
{
    D::Nebula(Color(0, 0, 1, 1));
    D::Planet planet = D::BuildPlanet(UIMaterial());
    const Ref<GasGiantDescriptor> giant = planet.descriptor->get_gameObject()->AddComponent<GasGiantDescriptor>();
    giant->shader = UIMaterial()->get_shader();
    giant->model = planet.descriptor->model;
    giant->data.Palette.texture = ReravUveruv::Texture2D::New(8, 1);
    giant->data.Speed = 0.5f;
    giant->data.Turbulence = 0.25f;
    giant->data.OffsetY = 0.4f;
    giant->data.Color5 = Color(0.5f, 0.5f, 0.5f, 1);
    giant->data.HueColor = Color(1, 0, 0, 1);
    giant->data.BandColor = Color(0, 0.5f, 0, 1);
    giant->data.AtmosphereHeight = 1;
    giant->Apply();
    const std::vector<std::string> expected = {"texture _Palette 1",  "texture _Surface 0", "float _Speed 0.5",
                                               "float _Turbulence 0.25", "vector _Color5 0.5 0.5 0.5 1", "vector _HueColor 0 0 1 1",
                                               "vector _Bands 3 2.75 0 0.4", "vector _BandColor 0 0.5 0 1", "texture _Lut 1"};
    std::vector<std::string> from = WritesFrom("texture _Palette");
    from.resize(std::min(from.size(), expected.size()));
    EXPECT_EQ(from, expected);
    // A stored palette texture is used, not copied.
    EXPECT_EQ(giant->generated.size(), 1u);
    EXPECT_NEAR(planet.atmosphere->get_transform()->get_localScale().x, 1.1f, 1e-6f);

    planet.clouds->UpdateShader();
    EXPECT_EQ(RenderQueue(planet.clouds->material), Clouds::kRenderQueue);
    // The atmosphere's per-render update needs a sun and a rendering camera.
    D::Sun(Vector3(0, 0, 0), Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    planet.atmosphere->UpdateShader();
    EXPECT_EQ(RenderQueue(planet.atmosphere->material), -1);
    EXPECT_EQ(Atmosphere::kRenderQueue, 3002);
    EXPECT_EQ(Clouds::kRenderQueue, 3001);
}

TEST_F(PlanetTest, ScatteringAndHorizonFormulas)
{
    const Vector4 half = Atmosphere::Scattering(0.5f);
    EXPECT_NEAR(half.x, -1.9936754f, 1e-6f);
    EXPECT_NEAR(half.y, 0.0063146f, 1e-6f);
    EXPECT_NEAR(half.z, 1.9936854f, 1e-6f);
    EXPECT_FLOAT_EQ(half.w, 1.5f);
    // g reaching 1 (or any bad value) stays finite with 1 − g² above 0.
    for (float scatter : {3.0f, 100.0f, -100.0f, INFINITY, NAN})
    {
        const Vector4 v = Atmosphere::Scattering(scatter);
        EXPECT_TRUE(std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z)) << scatter;
        EXPECT_GT(v.y, 0) << scatter;
    }

    EXPECT_EQ(Atmosphere::DistanceToHorizon(1, 1), 0);
    EXPECT_EQ(Atmosphere::DistanceToHorizon(2, 1), 0);
    EXPECT_FLOAT_EQ(Atmosphere::DistanceToHorizon(1, 3), std::sqrt(8.0f));
    float depth = 0, chord = 0;
    Atmosphere::CalculateHorizonAtmosphereDepth(1, 1.5f, 3, depth, chord);
    EXPECT_FLOAT_EQ(depth, std::sqrt(1.25f));
    EXPECT_FLOAT_EQ(chord, 2 * std::sqrt(1.25f));
    for (auto [r, R] : {std::pair{1.0f, 0.0f}, std::pair{2.0f, 1.0f}, std::pair{NAN, 1.0f}})
    {
        Atmosphere::CalculateHorizonAtmosphereDepth(r, R, 3, depth, chord);
        EXPECT_TRUE(std::isfinite(chord) || std::isnan(r)) << r << " " << R;
    }

    ExpectColor(Atmosphere::AlphaBlend(Color(1, 1, 1, 0.3f), Color(0, 0.5f, 1, 0.5f)), Color(0.5f, 0.75f, 1, 0.3f));
    ExpectColor(Atmosphere::BlendRGB(Color(0.5f, 1, 1, 0.3f), Color(0.5f, 0.5f, 0, 0.9f)), Color(0.25f, 0.5f, 0, 0.3f));
}

// The look-up texture against space_scene.py's two hand cases, and its layout.
TEST_F(PlanetTest, TheLookUpTextureMatchesTheGoldenCases)
{
    const Color white(1, 1, 1, 1);
    // Grey: no saturation, brightness 0.5, a transparent tint.
    const std::vector<Color> grey = Atmosphere::LutPixels(D::Constant(white), D::Constant(Color(0.7f, 0, 0.5f, 1)),
                                                          D::Constant(Color(0.3f, 0.6f, 0.9f, 0)), 0.2f);
    ASSERT_EQ(grey.size(), 1024u);
    for (size_t i : {size_t(0), size_t(517), size_t(1023)})
        ExpectColor(grey[i], Color(0.51f, 0.51f, 0.51f, 0.6f), kTexel);
    // Hue: a pure green nebula replaces the column's hue; half a red tint.
    D::Nebula(Color(0, 1, 0, 1));
    const std::vector<Color> hue = Atmosphere::LutPixels(D::Constant(white), D::Constant(Color(0, 0.5f, 0.8f, 1)),
                                                         D::Constant(Color(1, 0, 0, 0.5f)), 0.2f);
    ExpectColor(hue[40], Color(0.41f, 0.41f, 0.21f, 0.70784f), kTexel);

    // t = index / 32 on both axes: a black-to-white row gradient at row 16 is 0.5, at row 31 31/32.
    const std::vector<Color> rows = Atmosphere::LutPixels(D::Gradient({{Color(0, 0, 0, 1), 0}, {white, 1}}, {{1, 0}, {1, 1}}),
                                                          D::Constant(Color(0, 0, 1, 1)), D::Constant(Color(0, 0, 0, 0)), 0);
    EXPECT_NEAR(rows[16 * 32].r, 0.5f + 0.01f, kTexel);
    // (The engine's gradient keeps its colours in bytes.)
    EXPECT_NEAR(rows[31 * 32 + 5].r, 31.0f / 32 + 0.01f, 2 * kTexel);

    // Missing gradients read as white rows and columns and no tint, a gradient without keys as the
    // engine evaluates it; every texel finite.
    for (const std::vector<Color>& pixels : {Atmosphere::LutPixels(nullptr, nullptr, nullptr, NAN),
                                             Atmosphere::LutPixels(D::Gradient({}, {}), D::Gradient({}, {}), D::Gradient({}, {}), INFINITY)})
        for (const Color& c : pixels)
            ASSERT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a));

    D::Planet planet = D::BuildPlanet(UIMaterial());
    planet.atmosphere->Setup(1, nullptr, nullptr, nullptr);
    const Ref<ReravUveruv::Texture2D> lut = planet.atmosphere->lut;
    ASSERT_TRUE(lut);
    EXPECT_EQ(lut->get_width(), 32);
    EXPECT_EQ(lut->get_height(), 32);
    EXPECT_EQ(lut->get_format(), TextureFormat::ARGB32);
    const TextureSettings& settings = static_cast<::Texture*>(lut->GetCachedPtr())->GetSettings();
    EXPECT_EQ(settings.m_FilterMode, kTexFilterTrilinear);
    EXPECT_EQ(settings.m_WrapMode, kTexWrapClamp);
    // Each setup replaces the texture.
    planet.atmosphere->Setup(1, nullptr, nullptr, nullptr);
    EXPECT_FALSE(IsLiveObject(lut.Get()));
    EXPECT_TRUE(IsLiveObject(planet.atmosphere->lut.Get()));
}

TEST_F(PlanetTest, ReapplyingLeavesNoOrphansAndAMissingMeshIsLogged)
{
    D::Planet planet = D::BuildPlanet(UIMaterial(), 1);
    planet.descriptor->Apply();
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, PlanetDescriptor::kMeshNames[1]));
    const std::vector<Ref<ReravUveruv::Object>> first = planet.descriptor->generated;
    ASSERT_EQ(first.size(), 2u); // the material and the palette
    planet.descriptor->Apply();
    UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, PlanetDescriptor::kMeshNames[1]);
    EXPECT_EQ(planet.descriptor->generated.size(), first.size());
    for (const Ref<ReravUveruv::Object>& old : first)
        EXPECT_FALSE(IsLiveObject(old.Get()));
    EXPECT_EQ(planet.meshes[0]->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial(), planet.descriptor->material);
    EXPECT_EQ(planet.meshes[2]->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial(), planet.descriptor->material);
}

TEST_F(PlanetTest, TheBakingMeshFollowsItsIndexFormulas)
{
    EXPECT_EQ(PlanetBakingMeshBaker::BuildMesh(64, 32)->get_vertexCount(), 2082);

    const Ref<ReravUveruv::Mesh> mesh = PlanetBakingMeshBaker::BuildMesh(4, 2);
    ASSERT_EQ(mesh->get_vertexCount(), 12);
    const Ref<ScriptRuntime::Array<int32_t>> triangles = mesh->get_triangles();
    ASSERT_GE(triangles->GetLength(), size_t(48));
    auto triangle = [&](size_t t) { return std::vector<int32_t>{(*triangles)[3 * t], (*triangles)[3 * t + 1], (*triangles)[3 * t + 2]}; };
    EXPECT_EQ(triangle(0), (std::vector<int32_t>{2, 1, 0}));
    EXPECT_EQ(triangle(1), (std::vector<int32_t>{3, 2, 0}));
    EXPECT_EQ(triangle(4), (std::vector<int32_t>{1, 2, 7}));
    EXPECT_EQ(triangle(5), (std::vector<int32_t>{1, 7, 6}));
    EXPECT_EQ(triangle(12), (std::vector<int32_t>{11, 9, 10}));
    EXPECT_EQ(triangle(15), (std::vector<int32_t>{11, 6, 7}));
    const Ref<ScriptRuntime::Array<Vector3>> vertices = mesh->get_vertices();
    const Ref<ScriptRuntime::Array<ReravUveruv::Vector2>> uv = mesh->get_uv();
    // Ring 1, column 2: grid (1/2, 0, 2/4), uv (2/4, 1 − 2/3).
    EXPECT_NEAR((*vertices)[1 + 5 + 2].x, 0.5f, 1e-6f);
    EXPECT_NEAR((*vertices)[1 + 5 + 2].z, 0.5f, 1e-6f);
    EXPECT_NEAR((*uv)[1 + 5 + 2].x, 0.5f, 1e-6f);
    EXPECT_NEAR((*uv)[1 + 5 + 2].y, 1.0f / 3, 1e-6f);
    EXPECT_NEAR((*uv)[0].y, 1, 1e-6f);
    EXPECT_NEAR((*uv)[11].y, 0, 1e-6f);
    // North pole normal up.
    EXPECT_NEAR(mesh->get_normals()->operator[](0).y, 1, 1e-6f);

    // Bad sides are bounded.
    for (auto [n, m] : {std::pair{0, 0}, std::pair{-5, 3}, std::pair{100000, 100000}})
    {
        const Ref<ReravUveruv::Mesh> bounded = PlanetBakingMeshBaker::BuildMesh(n, m);
        EXPECT_GT(bounded->get_vertexCount(), 2);
        EXPECT_LE(bounded->get_vertexCount(), 65000);
        UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "Baking mesh");
    }
}
}
}
