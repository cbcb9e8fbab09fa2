// The space scene's root over the content-server double: the camera and ship load with the bar's
// progress and loading texts, an existing camera loading nothing; rendering on and off; the
// location coordinates; the audio listener following the ship.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/assets/AssetBundleManager.h"
#include "game/core/assets/AssetBundleLoadOperations.h"
#include "game/features/map/Planets.h"
#include "game/features/map/SpaceWorld.h"
#include "game/features/map/TexturedPlanet.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/presentation/Presentation.h"
#include "game/ui/framework/LanguageManager.h"
#include "game/ui/widgets/RaycastClickable.h"
#include "game/util/Liveness.h"

#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Math/Quaternion.h"
#include "Runtime/ScriptApi/Time.h"
#include "Runtime/ScriptApi/Transform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>
#include <cmath>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;

class SpaceWorldTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        // The camera's bundle needs a shared one: two files; the default ship model's one.
        WriteBundles({
            {SpaceWorld::kCameraBundle, {{SpaceWorld::kCameraAsset, "camera"}}, {"space_shared"}},
            {"space_shared", {{"palette", "grey"}}, {}},
            {SpaceShip::kDefaultModelName, {{SpaceShip::kDefaultModelName, "model"}}, {}},
        });
        // The prefab stays inactive so that it never wakes as the ship itself.
        shipPrefab = Make("Player ship", nullptr, false);
        Add<SpaceShip>(shipPrefab);
        AddResourceObject(SpaceWorld::kShipPrefabPath, shipPrefab);
    }
    void TearDown() override
    {
        shipPrefab = nullptr;
        log->Take(0, "the manifest has no variant bundles");
        ContentWorld::TearDown();
    }
    void UseEnvironment(const char* name)
    {
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Protocol::ConfigKey::kEnvironmentName + "\":\"" + name + "\"}");
        Game::Config::Init();
    }
    struct Step
    {
        float progress;
        std::string text;
    };
    // Runs the load on a host to its end: the bar's task as it starts and after each finished
    // file (watched behind the load's own handler).
    std::vector<Step> Load()
    {
        const Ref<ReravUveruv::ViroZizuvadez> host(Add<SpaceWorld>(Make("World")).Get());
        host->StartCoroutine(SpaceWorld::LoadShipAsync(host));
        std::vector<Step> steps;
        auto record = [&steps] {
            if (const Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(SpaceWorld::kLoadTask)))
                steps.push_back({task->progress, task->displayText.ToUTF8()});
        };
        const AssetBundleManager::ResultEvent watch = AssetBundleManager::ResultEvent::From([&](String, String) { record(); });
        const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
        bool started = false;
        EXPECT_TRUE(Pump([&] {
            const bool running = LoadingBarPanel::HasTask(String(SpaceWorld::kLoadTask));
            if (running && !started)
            {
                started = true;
                record();
                manager->onBundleFinished += watch;
            }
            return started && !running;
        }));
        manager->onBundleFinished -= watch;
        EXPECT_TRUE(log->Take(0, "No feature setup to place the ship in")) << "the ship was sent to its place";
        EXPECT_TRUE(log->Take(0, "The ship model")) << "the fixture's model is text";
        return steps;
    }

    Ref<GameObject> shipPrefab;
};

TEST_F(SpaceWorldTest, TheShipReplacesTheOldOneAndTheBarCountsCameraAndModelFiles)
{
    UseEnvironment(Protocol::Assets::kBundleNamesEnvironment);
    ASSERT_TRUE(StartManager());
    const Ref<SpaceShip> old = Add<SpaceShip>(Make("Old ship"));
    ASSERT_EQ(SpaceShip::get_instance(), old);

    const std::vector<Step> steps = Load();
    EXPECT_TRUE(log->Take(0, "did not load from")) << "the fixture's camera is text";
    EXPECT_FALSE(IsLive(old)) << "destroyed";
    ASSERT_TRUE(SpaceShip::get_exists());
    EXPECT_NE(SpaceShip::get_instance(), old);
    EXPECT_NE(SpaceShip::get_instance()->get_gameObject(), shipPrefab);
    EXPECT_EQ(SpaceWorld::totalLoadFiles, 3) << "the camera's two files and the model's one";
    EXPECT_EQ(SpaceWorld::loadedFiles, 3);

    // The first step is the task's start; each finished file then shows its bundle's name.
    ASSERT_EQ(steps.size(), 4u);
    EXPECT_EQ(steps[0].progress, 0.0f);
    std::vector<std::string> names;
    for (size_t i = 1; i < steps.size(); ++i)
    {
        EXPECT_FLOAT_EQ(steps[i].progress, float(i) / 3.0f);
        names.push_back(steps[i].text);
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{SpaceShip::kDefaultModelName, SpaceWorld::kCameraBundle, "space_shared"}));
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(SpaceWorld::kLoadTask)));

    // Unsubscribed: a later bundle moves nothing.
    AssetBundleManager::get_instance()->onBundleFinished(String("late"), String());
    EXPECT_EQ(SpaceWorld::loadedFiles, 3);
}

TEST_F(SpaceWorldTest, WithACameraPresentOnlyTheShipsShareLoadsUnderOneLocalisedText)
{
    UseEnvironment("live");
    ASSERT_TRUE(StartManager());
    const Ref<GameObject> camera = GameUITests::SpaceCameraRig::Make({"Space camera"}).object;

    const std::vector<Step> steps = Load();
    EXPECT_EQ(SpaceWorld::totalLoadFiles, 3) << "counted before the camera's load finds a camera";
    EXPECT_EQ(SpaceWorld::loadedFiles, 1);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps.front().text, SpaceWorld::kLoadTaskText) << "the task's text, localised by the bar";
    EXPECT_FLOAT_EQ(steps.back().progress, 1.0f / 3.0f) << "the ship's share only";
    EXPECT_EQ(steps.back().text, LanguageManager::Get(String(SpaceWorld::kLoadText)).ToUTF8());
}

TEST_F(SpaceWorldTest, FailedBundlesCountAndProgressIsClamped)
{
    UseEnvironment("live");
    SpaceWorld::totalLoadFiles = 2;
    SpaceWorld::loadedFiles = 0;
    LoadingBarPanel::StartTask(String(SpaceWorld::kLoadTask), String(SpaceWorld::kLoadTaskText), true, true);
    std::vector<float> progress;
    for (const char* name : {"a", "b", "c"})
    {
        SpaceWorld::DoProgress(String(name), String("404"));
        progress.push_back(LoadingBarPanel::FindTask(String(SpaceWorld::kLoadTask))->progress);
    }
    EXPECT_EQ(progress, (std::vector<float>{0.5f, 1.0f, 1.0f}));
    SpaceWorld::totalLoadFiles = 0;
    SpaceWorld::DoProgress(String("d"), String());
    EXPECT_EQ(LoadingBarPanel::FindTask(String(SpaceWorld::kLoadTask))->progress, 1.0f) << "nothing counted: done";
    LoadingBarPanel::EndTask(String(SpaceWorld::kLoadTask));
}

TEST_F(SpaceWorldTest, WithoutTheShipPrefabNothingStarts)
{
    AddResourceObject(SpaceWorld::kShipPrefabPath, Ref<ReravUveruv::Object>(Make("Not a ship").Get()));
    const Ref<ReravUveruv::ViroZizuvadez> host(Add<SpaceWorld>(Make("World")).Get());
    host->StartCoroutine(SpaceWorld::LoadShipAsync(host));
    Frames(2);
    EXPECT_TRUE(log->Take(0, "holds no ship"));
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(SpaceWorld::kLoadTask)));
}

// [SECTION] The scene

TEST_F(SpaceWorldTest, RenderingSwitchesTheWorldAndTheCameraWhenThereIsOne)
{
    const Ref<SpaceWorld> world = Add<SpaceWorld>(Make("World"));
    EXPECT_FALSE(SpaceWorld::get_rendering()) << "no camera";
    world->set_rendering(false);
    EXPECT_FALSE(world->get_gameObject()->get_activeSelf());
    world->set_rendering(true);
    EXPECT_TRUE(world->get_gameObject()->get_activeSelf());

    const Ref<GameObject> camera = GameUITests::SpaceCameraRig::Make({"Space camera"}).object;
    EXPECT_TRUE(SpaceWorld::get_rendering());
    world->set_rendering(false);
    EXPECT_FALSE(camera->get_activeSelf());
    EXPECT_FALSE(world->get_gameObject()->get_activeSelf());
    EXPECT_FALSE(SpaceWorld::get_rendering());
    world->set_rendering(true);
    EXPECT_TRUE(SpaceWorld::get_rendering());

    Frames(1);
    EXPECT_EQ(RaycastClickable::Detection().raycastCamera, camera->GetComponent<ReravUveruv::Camera>())
        << "the world's start hands the space camera to the 3D taps";
}

TEST_F(SpaceWorldTest, LocationCoordinatesCentreOnTheScene)
{
    EXPECT_EQ(SpaceUtl::mapSize, Vector2(2048, 2048));
    EXPECT_EQ(SpaceUtl::LocationToUnit(1024, 1024), Vector2(0, 0));
    EXPECT_EQ(SpaceUtl::UnitToLocation(0, 0), Vector2(1024, 1024));
    EXPECT_EQ(SpaceUtl::LocationToUnit(0, 2048), Vector2(-1024, 1024));
    const Vector2 unit = SpaceUtl::LocationToUnit(300.5f, 1900);
    EXPECT_EQ(SpaceUtl::UnitToLocation(unit.x, unit.y), Vector2(300.5f, 1900));
}

TEST_F(SpaceWorldTest, TheListenerFollowsTheShipAndStaysPutWithoutOne)
{
    const Ref<GameObject> holder = Make("Listener");
    const Ref<GameAudioListener> listener = Add<GameAudioListener>(holder);
    ASSERT_TRUE(listener->listener);
    EXPECT_EQ(holder->GetComponent<ReravUveruv::AudioListener>(), listener->listener);
    holder->get_transform()->set_position(Vector3(1, 2, 3));
    Frames(1);
    EXPECT_EQ(holder->get_transform()->get_position(), Vector3(1, 2, 3)) << "no ship";

    const Ref<GameObject> ship = Make("Ship");
    Add<SpaceShip>(ship);
    ship->get_transform()->set_position(Vector3(10, -4, 7));
    ship->get_transform()->set_rotation(Quaternion::Euler(0, 90, 0));
    Frames(1);
    EXPECT_EQ(holder->get_transform()->get_position(), Vector3(10, -4, 7));
    EXPECT_NEAR(std::fabs(Quaternion::Dot(holder->get_transform()->get_rotation(), Quaternion::Euler(0, 90, 0))), 1.0f, 1e-5f);
}
}
}

namespace GameTests
{
namespace
{
// A textured planet over the double serving two bundles of one cloud texture each.
class TexturedPlanetTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        WriteBundles({Clouds("clouds_a"), Clouds("clouds_b")});
    }
    void TearDown() override
    {
        server->Hold(false);
        log->Take(0, "the manifest has no variant bundles");
        ContentWorld::TearDown();
    }
    static ContentBundle Clouds(const char* name)
    {
        ContentBundle bundle{name, {}, {}};
        bundle.objectAssets = [name](SerializedFileWriter&) {
            ::Texture2D* texture = ProduceObject<::Texture2D>();
            texture->Reset();
            texture->SetName(name);
            texture->InitTexture(4, 4, kTexFormatRGBA32, 0, 1, 1);
            return std::vector<std::pair<std::string, ::Object*>>{{ContentAssetKey(name, name, ".asset"), texture}};
        };
        bundle.objectIdentity = std::string("4x4 clouds ") + name;
        return bundle;
    }
};

TEST_F(TexturedPlanetTest, TheCloudsWaitForTheSecondTextureAfterTheFirstIsReady)
{
    ASSERT_TRUE(StartManager());
    const Ref<AssetBundleManager> manager = AssetBundleManager::get_instance();
    const Ref<AssetBundleLoadAssetOperation> early = manager->LoadAssetAsync(String("clouds_a"), String("clouds_a"));
    ASSERT_TRUE(Pump([&] { return early->IsDone(); }));
    ASSERT_TRUE(early->GetAsset()) << "the first texture is there before the planet starts";
    server->Hold(true);

    const Ref<GameObject> root = Make("Planet", nullptr, false);
    const Ref<TexturedPlanet> planet = Add<TexturedPlanet>(root);
    planet->cloudTex1 = AssetBundleReference::New(String("clouds_a"), String("clouds_a"));
    planet->cloudTex2 = AssetBundleReference::New(String("clouds_b"), String("clouds_b"));
    planet->atmosphereHeight = 2;
    const Ref<GameObject> shell = Make("Clouds", root);
    Add<Game::Clouds>(shell);
    root->SetActive(true);
    Frames(30);
    EXPECT_EQ(shell->get_transform()->get_localScale(), Vector3(1, 1, 1)) << "the second texture is still held back";

    server->Hold(false);
    ASSERT_TRUE(Pump([&] { return shell->get_transform()->get_localScale() != Vector3(1, 1, 1); }));
    EXPECT_EQ(shell->get_transform()->get_localScale(), Vector3(1.1f, 1.1f, 1.1f)) << "the cloud shell at height x 0.05 + 1";
}

TEST_F(TexturedPlanetTest, APlanetTurnsAboutTheWorldsUpAxisAndWithoutCloudsLoadsNothing)
{
    const Ref<GameObject> root = Make("Planet");
    root->get_transform()->set_position(Vector3(5, 0, 0));
    const Ref<TexturedPlanet> planet = Add<TexturedPlanet>(root);
    planet->rotationSpeed = 90;
    Frames(1);
    const Quaternion before = root->get_transform()->get_rotation();
    float seconds = 0;
    for (int i = 0; i < 6; ++i)
    {
        loop->Frame();
        seconds += ReravUveruv::Time::get_deltaTime();
    }
    ASSERT_GT(seconds, 0.0f);
    const Quaternion turned = Quaternion::Euler(0, 90 * seconds, 0) * before;
    EXPECT_NEAR(std::fabs(Quaternion::Dot(root->get_transform()->get_rotation(), turned)), 1.0f, 1e-4f);
    EXPECT_EQ(root->get_transform()->get_position(), Vector3(5, 0, 0)) << "about its own position";
    EXPECT_EQ(server->TotalRequests(), 0);
}
}
}
