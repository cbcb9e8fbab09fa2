// The space scene's procedural helpers: the noise grid's layout, wrapped reads and generation
// against the transcribed noise (tests/Shared/game/goldens/simplex_noise_3d.py), gradient textures,
// texture-or-gradient ownership, tangents (mirrored and degenerate uv), the curve sampling rule and
// the fog density range.
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/TestPaths.h"

#include "game/features/map/Procedural.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <iterator>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::Color;
using ReravUveruv::Texture2D;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ReravUveruv::Vector4;
using ScriptRuntime::Ref;

template <class T>
Ref<ScriptRuntime::Array<T>> ArrayOf(const std::vector<T>& items)
{
    const Ref<ScriptRuntime::Array<T>> array = ScriptRuntime::NewArray<T>(items.size());
    for (size_t i = 0; i < items.size(); ++i)
        (*array)[i] = items[i];
    return array;
}

Ref<ReravUveruv::Gradient> Gradient(const std::vector<ReravUveruv::GradientColorKey>& colors,
                                    const std::vector<ReravUveruv::GradientAlphaKey>& alphas)
{
    const Ref<ReravUveruv::Gradient> gradient = ScriptRuntime::New<ReravUveruv::Gradient>();
    gradient->SetKeys(ArrayOf(colors), ArrayOf(alphas));
    return gradient;
}

size_t LiveTextures()
{
    dynamic_array<::Object*> found;
    ::Object::FindObjectsOfType(::Texture2D::GetClassIDStatic(), found, false);
    return found.size();
}

class ProceduralTest : public GameUITests::GameUITest
{
protected:
    void TearDown() override
    {
        for (const Ref<ReravUveruv::Object>& made : owned)
            ReravUveruv::Object::DestroyImmediate(made, true);
        owned.clear();
        GameUITest::TearDown();
    }
    Ref<CachedNoise3D> Grid()
    {
        const Ref<CachedNoise3D> grid = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
        owned.push_back(grid);
        return grid;
    }
    std::vector<Ref<ReravUveruv::Object>> owned;
};

// [SECTION] Noise grid

TEST_F(ProceduralTest, NoiseGridIsXFastestAndWrapsEveryAxisIntoItsSize)
{
    const Ref<CachedNoise3D> grid = Grid();
    EXPECT_EQ(grid->sizeX, 20);
    EXPECT_FLOAT_EQ(grid->noiseScale, 0.05f);
    EXPECT_FLOAT_EQ(grid->octaveFactor, 2.72f);

    grid->sizeX = 3, grid->sizeY = 4, grid->sizeZ = 5;
    grid->values = ScriptRuntime::NewArray<float>(60);
    for (int z = 0; z < 5; ++z)
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 3; ++x)
                grid->SetData(x, y, z, float(x + 3 * (y + 4 * z)));
    for (size_t i = 0; i < 60; ++i)
        ASSERT_EQ((*grid->values)[i], float(i)) << "index = x + sx (y + sy z)";
    EXPECT_EQ(grid->GetData(2, 3, 4), 59.0f);
    EXPECT_EQ(grid->GetWrappedData(-1, 4, 11), grid->GetData(2, 0, 1));

    grid->sizeX = grid->sizeY = grid->sizeZ = 20;
    grid->values = ScriptRuntime::NewArray<float>(8000);
    grid->SetData(19, 0, 5, 7.5f);
    EXPECT_EQ(grid->GetWrappedData(-1, 20, 45), 7.5f) << "(-1, 20, 45) reads (19, 0, 5)";
    EXPECT_EQ(grid->GetWrappedData(INT32_MIN, INT32_MAX, -45), grid->GetData(12, 7, 15));
}

TEST_F(ProceduralTest, NoiseGridReadsOutsideItsValuesGiveZero)
{
    const Ref<CachedNoise3D> grid = Grid();
    EXPECT_EQ(grid->GetData(0, 0, 0), 0.0f) << "no values stored";
    EXPECT_EQ(grid->GetWrappedData(3, 4, 5), 0.0f);
    grid->values = ScriptRuntime::NewArray<float>(10); // shorter than 20^3
    grid->SetData(5, 5, 5, 1.0f);
    EXPECT_EQ(grid->GetData(5, 5, 5), 0.0f);
    grid->SetData(9, 0, 0, 2.0f);
    EXPECT_EQ(grid->GetData(9, 0, 0), 2.0f);
    EXPECT_EQ(grid->GetData(20, 0, 0), 0.0f);
    EXPECT_EQ(grid->GetData(-1, 0, 0), 0.0f);

    for (auto [x, y, z] : {std::tuple{0, 20, 20}, {20, -3, 20}, {1 << 20, 1 << 20, 1 << 20}})
    {
        grid->sizeX = x, grid->sizeY = y, grid->sizeZ = z;
        EXPECT_EQ(grid->GetWrappedData(-7, 8, 9), 0.0f);
        grid->GenerateNoise();
        EXPECT_EQ(grid->values->GetLength(), 0u) << "an empty or oversized grid holds nothing";
        EXPECT_EQ(grid->GetData(0, 0, 0), 0.0f);
    }
}

TEST_F(ProceduralTest, GeneratedGridMatchesTheTranscribedNoise)
{
    const Ref<CachedNoise3D> grid = Grid();
    grid->GenerateNoise();
    ASSERT_EQ(grid->values->GetLength(), 8000u);
    std::istringstream lines(korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/Shared/game/goldens/simplex_noise_3d.txt"));
    std::string kind;
    int checked = 0;
    double a = 0, b = 0, c = 0, expected = 0;
    while (lines >> kind >> a >> b >> c >> expected)
        if (kind == "g")
        {
            EXPECT_NEAR(grid->GetData(int(a), int(b), int(c)), expected, 2e-5) << a << " " << b << " " << c;
            ++checked;
        }
    EXPECT_EQ(checked, 5);
    float lowest = 0, highest = 0;
    for (float v : *grid->values)
        lowest = std::min(lowest, v), highest = std::max(highest, v);
    EXPECT_LT(lowest, -0.05f);
    EXPECT_GT(highest, 0.05f);
    EXPECT_LE(std::max(-lowest, highest), 1.0f);
}

// [SECTION] Gradient textures

TEST_F(ProceduralTest, GradientTextureSamplesAtIOverWidthAndTheAlphaVariantShowsAlpha)
{
    const Ref<ReravUveruv::Gradient> gradient =
        Gradient({{Color(0, 0, 0, 1), 0.0f}, {Color(1, 0.5f, 0, 1), 1.0f}}, {{1.0f, 0.0f}, {0.0f, 1.0f}});
    const Ref<Texture2D> texture = GradientUtl::GradientToTexture(gradient, 4, false);
    ASSERT_TRUE(texture);
    EXPECT_EQ(texture->get_width(), 4);
    EXPECT_EQ(texture->get_height(), 1);
    EXPECT_EQ(texture->get_format(), ReravUveruv::TextureFormat::RGB24);
    EXPECT_EQ(std::string(texture->get_name().ToUTF8()), GradientUtl::kTextureName);
    const auto* engine = static_cast<::Texture2D*>(texture->GetCachedPtr());
    EXPECT_EQ(engine->GetSettings().m_WrapMode, kTexWrapClamp);
    EXPECT_EQ(engine->GetSettings().m_FilterMode, kTexFilterBilinear);
    EXPECT_EQ(engine->HasMipMap(), false);

    const Ref<Texture2D> alpha = GradientUtl::GradientToTextureShowAlpha(gradient, 4, false);
    const Ref<ScriptRuntime::Array<Color>> colours = texture->GetPixels(0, 0, 4, 1);
    const Ref<ScriptRuntime::Array<Color>> alphas = alpha->GetPixels(0, 0, 4, 1);
    for (int i = 0; i < 4; ++i)
    {
        const Color expected = gradient->Evaluate(float(i) * 0.25f);
        SCOPED_TRACE(i);
        EXPECT_NEAR((*colours)[i].r, expected.r, 1.0 / 255);
        EXPECT_NEAR((*colours)[i].g, expected.g, 1.0 / 255);
        EXPECT_NEAR((*colours)[i].b, expected.b, 1.0 / 255);
        EXPECT_NEAR((*colours)[i].r, float(i) * 0.25f, 1.5 / 255) << "the last texel samples 0.75, never 1";
        EXPECT_NEAR((*alphas)[i].r, 1.0f - float(i) * 0.25f, 1.5 / 255);
        EXPECT_FLOAT_EQ((*alphas)[i].g, (*alphas)[i].r);
        EXPECT_FLOAT_EQ((*alphas)[i].b, (*alphas)[i].r);
        EXPECT_FLOAT_EQ((*alphas)[i].a, 1.0f);
    }
}

TEST_F(ProceduralTest, GradientTextureOfBadInputIsAConstantTextureWithinItsWidth)
{
    const Ref<ReravUveruv::Gradient> keyless = Gradient({}, {});
    const Ref<Texture2D> constant = GradientUtl::GradientToTexture(keyless, 8, false);
    const Ref<ScriptRuntime::Array<Color>> texels = constant->GetPixels(0, 0, 8, 1);
    for (const Color& c : *texels)
    {
        EXPECT_EQ(c, (*texels)[0]) << "a gradient without keys is one colour";
        EXPECT_TRUE(std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b));
    }

    for (int32_t width : {0, -5, 1 << 30})
    {
        const Ref<Texture2D> texture = GradientUtl::GradientToTexture(nullptr, width, false);
        ASSERT_TRUE(texture);
        EXPECT_EQ(texture->get_width(), width > 0 ? GradientUtl::kMaxWidth : 1);
        const Color first = (*texture->GetPixels(0, 0, 1, 1))[0];
        EXPECT_EQ(first, Color(1, 1, 1, 1)) << "no gradient reads white";
        ReravUveruv::Object::DestroyImmediate(texture);
    }
}

TEST_F(ProceduralTest, TextureOrGradReturnsItsTextureElseANewOwnedTextureEachCall)
{
    TextureOrGrad stored;
    stored.texture = Texture2D::New(2, 2);
    const size_t before = LiveTextures();
    EXPECT_EQ(stored.Get(), stored.texture);
    EXPECT_FALSE(stored.MakesTexture());
    EXPECT_EQ(LiveTextures(), before);

    TextureOrGrad made;
    made.gradient = Gradient({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {{1.0f, 0.0f}});
    const Ref<Texture2D> first = made.Get();
    const Ref<Texture2D> second = made.Get();
    EXPECT_TRUE(made.MakesTexture());
    EXPECT_NE(first, second);
    EXPECT_EQ(first->get_width(), 128);
    EXPECT_EQ(LiveTextures(), before + 2);
    ReravUveruv::Object::DestroyImmediate(first);
    ReravUveruv::Object::DestroyImmediate(second);
    EXPECT_EQ(LiveTextures(), before);
    EXPECT_TRUE(TextureOrGrad{}.Get()) << "no gradient still makes a texture";
}

// [SECTION] Tangents

struct TangentCase
{
    const char* name;
    std::vector<Vector2> uv;
    std::vector<int32_t> triangles;
    std::vector<Vector4> expected; // per vertex, or one for every vertex
};

TEST_F(ProceduralTest, TangentsFollowTheUvLayoutAndSkipTrianglesWithoutUvArea)
{
    // A unit quad in the xy plane facing +z.
    const std::vector<Vector3> corners = {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}};
    const std::vector<int32_t> quad = {0, 1, 2, 0, 2, 3};
    const std::vector<TangentCase> cases = {
        {"plain", {{0, 0}, {1, 0}, {1, 1}, {0, 1}}, quad, {{1, 0, 0, 1}}},
        {"mirrored in u", {{1, 0}, {0, 0}, {0, 1}, {1, 1}}, quad, {{-1, 0, 0, -1}}},
        {"rotated a quarter", {{0, 1}, {0, 0}, {1, 0}, {1, 1}}, quad, {{0, 1, 0, 1}}},
        // The second triangle's uv lie on a line: only the first one counts, and the vertex that
        // only the second one holds gets the default tangent.
        {"one triangle without uv area", {{0, 1}, {0, 0}, {1, 0}, {0.5f, 0.5f}}, quad,
         {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 1, 0, 1}, {1, 0, 0, 1}}},
        {"only triangles without uv area", {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}}, quad, {{1, 0, 0, 1}}},
    };
    for (const TangentCase& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
        mesh->set_vertices(ArrayOf(corners));
        mesh->set_normals(ArrayOf(std::vector<Vector3>(4, Vector3(0, 0, 1))));
        mesh->set_uv(ArrayOf(c.uv));
        mesh->set_triangles(ArrayOf(c.triangles));
        GeometryUtl::GenerateTangents(mesh);
        const Ref<ScriptRuntime::Array<Vector4>> tangents = mesh->get_tangents();
        ASSERT_EQ(tangents->GetLength(), 4u);
        for (size_t i = 0; i < 4; ++i)
        {
            const Vector4 t = (*tangents)[i];
            const Vector4 e = c.expected[c.expected.size() == 1 ? 0 : i];
            ASSERT_TRUE(std::isfinite(t.x) && std::isfinite(t.y) && std::isfinite(t.z) && std::isfinite(t.w)) << i;
            EXPECT_NEAR(t.x, e.x, 1e-5) << i;
            EXPECT_NEAR(t.y, e.y, 1e-5) << i;
            EXPECT_NEAR(t.z, e.z, 1e-5) << i;
            EXPECT_EQ(t.w, e.w) << i;
        }
        ReravUveruv::Object::DestroyImmediate(mesh);
    }
}

TEST_F(ProceduralTest, TangentsAreMadePerpendicularToTheNormal)
{
    // A tilted normal: the uv tangent (1, 0, 0) loses its part along n.
    const Ref<ReravUveruv::Mesh> mesh = ReravUveruv::Mesh::New();
    mesh->set_vertices(ArrayOf(std::vector<Vector3>{{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}));
    const float h = std::sqrt(0.5f);
    mesh->set_normals(ArrayOf(std::vector<Vector3>(3, Vector3(2 * h, 0, 2 * h)))); // unnormalised on purpose
    mesh->set_uv(ArrayOf(std::vector<Vector2>{{0, 0}, {1, 0}, {0, 1}}));
    mesh->set_triangles(ArrayOf(std::vector<int32_t>{0, 1, 2}));
    GeometryUtl::GenerateTangents(mesh);
    for (const Vector4& t : *mesh->get_tangents())
    {
        EXPECT_NEAR(t.x, h, 1e-5);
        EXPECT_NEAR(t.y, 0, 1e-5);
        EXPECT_NEAR(t.z, -h, 1e-5);
        EXPECT_EQ(t.w, 1.0f);
    }
}

// [SECTION] Curves and ranges

TEST_F(ProceduralTest, CurveSampleIsTheCurveAtAUniformTimeOverItsKeys)
{
    const Ref<ReravUveruv::AnimationCurve> curve = ReravUveruv::AnimationCurve::Linear(2, 10000, 4, 22000);
    for (int seed : {1, 7, 12345})
    {
        ReravUveruv::Random::set_seed(seed);
        const float expected = curve->Evaluate(ReravUveruv::Random::Range(2.0f, 4.0f));
        ReravUveruv::Random::set_seed(seed);
        EXPECT_FLOAT_EQ(GeneratorBase::EvalAnimCurve(curve), expected) << seed;
        EXPECT_GE(expected, 10000.0f);
        EXPECT_LE(expected, 22000.0f);
    }

    const Ref<ReravUveruv::AnimationCurve> single = ScriptRuntime::New<ReravUveruv::AnimationCurve>();
    single->SetKeys(ArrayOf(std::vector<ReravUveruv::Keyframe>{{3.0f, 42.0f}}));
    EXPECT_EQ(GeneratorBase::EvalAnimCurve(single), 42.0f);
    EXPECT_EQ(GeneratorBase::EvalAnimCurve(ScriptRuntime::New<ReravUveruv::AnimationCurve>()), 0.0f);
    EXPECT_EQ(GeneratorBase::EvalAnimCurve(nullptr), 0.0f);
}

TEST(ParamRangesTest, TheNebulaFogDensityIsTheSeventhPair)
{
    static_assert(std::size(ParamRanges::Nebula::pairs) == 7);
    EXPECT_EQ(ParamRanges::Nebula::FogDensity().min, 0.0f);
    EXPECT_EQ(ParamRanges::Nebula::FogDensity().max, 0.003f);
    EXPECT_EQ(ParamRanges::Star::pairs[0].max, 22000.0f);
    EXPECT_EQ(std::size(ParamRanges::Asteroid::pairs), 7u);
}
}
}
