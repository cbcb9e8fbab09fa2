// The flotsam field: the layer's random source against the golden-data script, the cells' object
// counts, the noise offsets of a seed, the two-cell fixture's placements, the mist and asteroid
// kinds, the per-frame budget on a stepped stopwatch, restarting a build and bad layers.
#include "tests/game/features/map/SpaceDressingTestSupport.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"

#include "game/features/map/Flotsam.h"
#include "game/util/Extensions.h"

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
using ReravUveruv::GameObject;
using ReravUveruv::Transform;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
using D = SpaceDressing;

Ref<CachedNoise3D> Noise(int32_t x, int32_t y, int32_t z, float fill = 0)
{
    const Ref<CachedNoise3D> noise = ReravUveruv::ScriptableObject::CreateInstance<CachedNoise3D>();
    noise->sizeX = x;
    noise->sizeY = y;
    noise->sizeZ = z;
    noise->values = ScriptRuntime::NewArray<float>(size_t(x) * size_t(y) * size_t(z));
    for (float& v : *noise->values)
        v = fill;
    return noise;
}

template <class T = FlotsamAsteroidConfigAsset>
Ref<T> Config(const Ref<CachedNoise3D>& noise, std::vector<Ref<GameObject>> prefabs, float cell, float multiplier, float threshold)
{
    const Ref<T> config = ReravUveruv::ScriptableObject::CreateInstance<T>();
    config->noise = noise;
    config->prefabs = ArrayOf(prefabs);
    config->cellSize = cell;
    config->densityMultiplier = multiplier;
    config->densityThreshold = threshold;
    return config;
}

class FlotsamTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_SpaceDressingClasses);
        GameUITest::SetUp();
        prefab = D::MeshObject("Rock", 1, UIMaterial());
        field = GameObject::New(String("Flotsam"))->AddComponent<FlotsamDescriptor>();
        RunFrames(1); // its Start builds the empty field
    }
    void TearDown() override
    {
        prefab = nullptr;
        field = nullptr;
        GameUITest::TearDown();
    }
    // The object counts after each of the frames, repeats dropped, from the current count on.
    std::vector<int> Steps(int frames)
    {
        std::vector<int> steps{Objects()};
        for (int i = 0; i < frames; ++i)
        {
            RunFrames(1);
            if (Objects() != steps.back())
                steps.push_back(Objects());
        }
        return steps;
    }
    int Objects(int layer = 0) const
    {
        const Ref<Transform> root = field->get_transform()->get_childCount() > layer ? field->get_transform()->GetChild(layer) : nullptr;
        return root ? root->get_childCount() : 0;
    }

    Ref<GameObject> prefab;
    Ref<FlotsamDescriptor> field;
};

TEST_F(FlotsamTest, TheRandomSourceAndTheCellCounts)
{
    // space_scene.py: the standard generator's first five samples for seed 0.
    ScriptRuntime::Random standard(0);
    for (double expected : {0.7262432699679598, 0.8173253595909687, 0.7680226893946634, 0.5581611914365372, 0.2060331540210327})
        EXPECT_DOUBLE_EQ(standard.NextDouble(), expected);
    // Seeds above the generator's constant wrap as the class library's arithmetic does (they
    // overflowed before).
    struct SeedCase
    {
        int32_t seed;
        double first[3];
    };
    for (const SeedCase& c : {SeedCase{INT32_MAX, {0.7262432699679598, 0.8173253595909687, 0.7680226921886312}},
                              SeedCase{INT32_MIN, {0.7262432699679598, 0.8173253595909687, 0.7680226921886312}},
                              SeedCase{1000000000, {0.9153761849344597, 0.40738517344341857, 0.2456051275346452}}})
    {
        ScriptRuntime::Random random(c.seed);
        for (double expected : c.first)
            EXPECT_DOUBLE_EQ(random.NextDouble(), expected) << c.seed;
    }

    FlotsamRandom a(5), b(5);
    const float u1 = a.Sample(), u2 = a.Sample();
    EXPECT_FLOAT_EQ(b.Range(2, 7), u1 * 7 + (1 - u1) * 2);
    EXPECT_FLOAT_EQ(b.Variance(3), (2 * u2 - 1) * 3);

    const Ref<FlotsamConfigAsset> config = Config(Noise(1, 1, 1), {}, 10, 1, 0);
    struct Case
    {
        float density;
        int objects;
    };
    for (const Case& c : {Case{2.3f, 3}, Case{3, 3}, Case{0, 0}, Case{-1, 0}, Case{0.01f, 1}, Case{NAN, 0}, Case{1e30f, 64}})
        EXPECT_EQ(config->ObjectsForDensity(c.density), c.objects) << c.density;
    // Defaults: multiplier 3 over threshold 0.35.
    const Ref<FlotsamConfigAsset> defaults = ReravUveruv::ScriptableObject::CreateInstance<FlotsamConfigAsset>();
    EXPECT_EQ(defaults->ObjectsForDensity(0.35f), 0);
    EXPECT_EQ(defaults->ObjectsForDensity(1.0f), 2);
}

// space_scene.py's two-cell field: cell 0 at the threshold, cell 1 at density 1.
TEST_F(FlotsamTest, TheTwoCellFixturePlacesTheScriptsObjects)
{
    const Ref<CachedNoise3D> noise = Noise(2, 1, 1);
    noise->SetData(0, 0, 0, 0.35f);
    noise->SetData(1, 0, 0, 1.0f);
    Append(field->layers, FlotsamLayer{Config(noise, {prefab}, 10, 3, 0.35f), nullptr, nullptr, 0});
    field->CreateFlotsam(1000);
    RunFrames(1);
    ASSERT_EQ(Objects(), 2);
    struct Placed
    {
        Vector3 position;
        float scale;
        Vector3 rotation;
    };
    const Placed expected[] = {
        {Vector3(4.072378158569336f, 0.7118563652038574f, -0.17559099197387695f), 3.8365794312958865f,
         Vector3(21.198528289794922f, 146.1697540283203f, -20.815969467163086f)},
        {Vector3(8.595893859863281f, -9.073319435119629f, -8.745686531066895f), 3.1378726486372908f,
         Vector3(-10.975728034973145f, 173.574462890625f, -169.06788635253906f)},
    };
    const Ref<Transform> root = field->get_transform()->GetChild(0);
    EXPECT_EQ(std::string(root->get_name().ToUTF8().c_str()), FlotsamDescriptor::kLayerRootName);
    for (int i = 0; i < 2; ++i)
    {
        const Ref<Transform> placed = root->GetChild(i);
        const Vector3 p = placed->get_localPosition();
        EXPECT_NEAR(p.x, expected[i].position.x, 1e-4f) << i;
        EXPECT_NEAR(p.y, expected[i].position.y, 1e-4f) << i;
        EXPECT_NEAR(p.z, expected[i].position.z, 1e-4f) << i;
        EXPECT_NEAR(placed->get_localScale().x, expected[i].scale, 1e-4f) << i;
        const ReravUveruv::Quaternion rotation =
            ReravUveruv::Quaternion::Euler(expected[i].rotation.x, expected[i].rotation.y, expected[i].rotation.z);
        EXPECT_NEAR(std::abs(ReravUveruv::Quaternion::Dot(placed->get_rotation(), rotation)), 1, 1e-5f) << i;
        EXPECT_EQ(placed->get_gameObject()->get_layer(), FlotsamAsteroidConfigAsset::kLayer);
    }
}

TEST_F(FlotsamTest, ASeedShiftsTheNoiseReadAndTheBaseKindPlacesNothing)
{
    // Seed 10 reads cell (2, 3, 4) at (12, 10, 7).
    const Ref<CachedNoise3D> noise = Noise(20, 20, 20);
    noise->SetData(12, 10, 7, 1);
    Append(field->layers, FlotsamLayer{Config(noise, {prefab}, 10, 1, 0.5f), nullptr, nullptr, 10});
    Append(field->layers, FlotsamLayer{Config<FlotsamConfigAsset>(Noise(2, 2, 2, 1), {prefab}, 10, 3, 0), nullptr, nullptr, 0});
    field->CreateFlotsam(1000);
    RunFrames(1);
    ASSERT_EQ(Objects(0), 1);
    const Vector3 p = field->get_transform()->GetChild(0)->GetChild(0)->get_localPosition();
    // c × (2, 3, 4) − half (100 each), within the 0.9 c jitter.
    EXPECT_NEAR(p.x, -80, 9);
    EXPECT_NEAR(p.y, -70, 9);
    EXPECT_NEAR(p.z, -60, 9);
    EXPECT_EQ(Objects(1), 0);
}

TEST_F(FlotsamTest, MistGetsRenderQueuesInPrefabOrderAndItsLayer)
{
    const Ref<GameObject> second = D::MeshObject("Mist2", 1, UIMaterial());
    const Ref<GameObject> bare = GameObject::New(String("NoRenderer"));
    const Ref<GameObject> third = D::MeshObject("Mist3", 1, UIMaterial());
    Append(field->layers, 
        FlotsamLayer{Config<FlotsamMistConfigAsset>(Noise(2, 2, 2, 1), {prefab, nullptr, bare, second, third}, 10, 3, 0), nullptr, nullptr, 3});
    field->CreateFlotsam(1000);
    RunFrames(1);
    auto queue = [](const Ref<GameObject>& object) {
        return static_cast<Korvo::Material*>(object->GetComponent<ReravUveruv::Renderer>()->get_sharedMaterial()->GetCachedPtr())
            ->GetCustomRenderQueue();
    };
    EXPECT_EQ(queue(prefab), 3000);
    EXPECT_EQ(queue(second), 3001);
    EXPECT_EQ(queue(third), 3002);
    ASSERT_GT(Objects(), 0);
    const Ref<Transform> root = field->get_transform()->GetChild(0);
    for (int32_t i = 0; i < root->get_childCount(); ++i)
        EXPECT_EQ(root->GetChild(i)->get_gameObject()->get_layer(), FlotsamMistConfigAsset::kLayer);
}

TEST_F(FlotsamTest, TheBudgetSpreadsTheBuildOverFramesAndARestartDoublesNothing)
{
    // One cell of ten objects; each placement "takes" 3 ms.
    const Ref<FlotsamConfigAsset> config = Config(Noise(1, 1, 1, 1), {prefab}, 10, 10, 0);
    Append(field->layers, FlotsamLayer{config, nullptr, nullptr, 0});
    field->stopwatch = std::make_shared<SteppedStopwatch>(3);
    field->CreateFlotsam(8);
    EXPECT_EQ(Steps(6), (std::vector<int>{3, 6, 9, 10}));
    EXPECT_FALSE(field->get_building());

    // A budget of 0 still places one object per frame.
    field->CreateFlotsam(0);
    EXPECT_EQ(Steps(12), (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10}));

    // Restarting mid-build clears what the stopped build made.
    field->CreateFlotsam(8);
    EXPECT_EQ(Objects(), 3);
    RunFrames(1);
    field->CreateFlotsam(8);
    EXPECT_EQ(Objects(), 3);
    EXPECT_EQ(Steps(6), (std::vector<int>{3, 6, 9, 10}));
    EXPECT_EQ(field->get_transform()->get_childCount(), 1);
}

TEST_F(FlotsamTest, BadLayersAreSkippedWithAnErrorAndBadValuesStayBounded)
{
    const Ref<FlotsamConfigAsset> noNoise = Config(nullptr, {prefab}, 10, 3, 0);
    // A grid larger than its stored values, a huge multiplier, bad scales and an empty prefab list.
    const Ref<CachedNoise3D> short_ = Noise(2, 1, 1, 1);
    short_->sizeX = 1000;
    const Ref<FlotsamConfigAsset> oversized = Config(short_, {prefab}, 10, 1e9f, 0);
    oversized->scaleRange = ReravUveruv::Vector2(NAN, -3);
    const Ref<FlotsamConfigAsset> empty = Config(Noise(2, 2, 2, 1), {}, 10, 3, 0);
    const Ref<FlotsamConfigAsset> badCell = Config(Noise(2, 2, 2, 1), {prefab}, INFINITY, 3, 0);
    const Ref<CachedNoise3D> flat = Noise(3, 0, 3, 1);
    flat->sizeY = -4;
    const Ref<FlotsamConfigAsset> noCells = Config(flat, {prefab}, 10, 3, 0);
    field->layers = ArrayOf<FlotsamLayer>({FlotsamLayer{nullptr, nullptr, nullptr, 0}, FlotsamLayer{noNoise, nullptr, nullptr, 0},
                     FlotsamLayer{oversized, nullptr, nullptr, 0}, FlotsamLayer{empty, nullptr, nullptr, INT32_MIN},
                     FlotsamLayer{badCell, nullptr, nullptr, INT32_MAX}, FlotsamLayer{noCells, nullptr, nullptr, 5}});
    field->CreateFlotsam(1000);
    RunFrames(2);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "has no configuration"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "has no noise"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "larger than a field reads"));
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "not finite"));
    // The oversized layer is the first root made; its objects are capped per cell and finite.
    ASSERT_GE(field->get_transform()->get_childCount(), 1);
    const Ref<Transform> root = field->get_transform()->GetChild(0);
    ASSERT_GT(root->get_childCount(), 0);
    EXPECT_LE(root->get_childCount(), FlotsamConfigAsset::kMaxObjectsPerCell * FlotsamDescriptor::kMaxGridSize);
    for (int32_t i = 0; i < root->get_childCount(); ++i)
    {
        const Vector3 p = root->GetChild(i)->get_localPosition();
        const Vector3 s = root->GetChild(i)->get_localScale();
        ASSERT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(s.x)) << i;
    }
    // The roots of the oversized, the empty and the cell-less layers.
    EXPECT_EQ(field->get_transform()->get_childCount(), 3);
    EXPECT_EQ(Objects(1), 0);
    EXPECT_EQ(Objects(2), 0);
}
}
}
