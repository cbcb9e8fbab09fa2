// GameInit's map scene load through the bundle manager over the content-server double: the old
// space scene goes and its bundle is released, the new bundle is loaded additively, and the
// loading bar's task shows only with progress.
#include "tests/game/core/assets/ContentTestSupport.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/AssetsProtocol.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StartupProtocol.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/Map.h"

#include <gtest/gtest.h>

namespace GameTests
{
namespace
{
using namespace Game;
namespace Startup = Protocol::Startup;

class MapLoadTest : public ContentWorld
{
protected:
    void SetUp() override
    {
        ContentWorld::SetUp();
        WriteBundles(StandardBundles());
        AddTextResource(Protocol::ConfigResource::kDefault, std::string("{\"") + Protocol::ConfigKey::kEnvironmentName + "\":\"live\"}");
        Game::Config::Init();
    }
};

TEST_F(MapLoadTest, TheMapBundleLoadsAdditivelyWithTheBarsTaskOnlyWithProgress)
{
    ASSERT_TRUE(StartManager());
    const Ref<ReravUveruv::GameObject> object = Make("GameInit", nullptr, false);
    const Ref<GameInit> game = Add<GameInit>(object);
    PutOnTheMap("sol", 0, 0, "earth", "map");
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String("sol");
    location->place = String("earth");
    for (const bool showProgress : {false, true})
    {
        Add<SpaceWorld>(Make("space"));
        game->currentMapBundle = String("map");
        std::vector<float> progress;
        ScriptRuntime::IEnumeratorRef load = game->LoadScene(location, showProgress);
        bool sawTask = false;
        ASSERT_TRUE(Pump([&] {
            if (const Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(Startup::kMapLoadTask)))
            {
                sawTask = true;
                progress.push_back(task->progress);
            }
            return !load->MoveNext();
        }));
        EXPECT_EQ(sawTask, showProgress);
        EXPECT_FALSE(SpaceWorld::get_instance()) << "the old space scene went";
        EXPECT_EQ(game->currentMapBundle.ToUTF8(), "map");
        EXPECT_FALSE(LoadingBarPanel::HasTask(String(Startup::kMapLoadTask))) << "ended";
        for (float value : progress)
            EXPECT_TRUE(value >= 0.0f && value <= 1.0f) << value;
        if (showProgress)
        {
            EXPECT_EQ(game->mapFileCount, 2) << "the map bundle and the shared one it needs";
            EXPECT_EQ(game->mapFilesLoaded, 2);
            ASSERT_FALSE(progress.empty());
            EXPECT_FLOAT_EQ(progress.back(), 1.0f);
        }
        // The fixture's map bundle holds no scene: the engine refuses it once, the operation fails once.
        EXPECT_TRUE(log->Take(0, "Scene 'Map'"));
        EXPECT_TRUE(log->Take(0, Protocol::Assets::kSceneNotInBundle));
        EXPECT_EQ(log->TakeAll(0), 0);
    }
}
}

TEST_F(MapLoadTest, LeavingTheOldSpaceSceneCollectsReleasedScriptObjectsBeforeTheFrameEnds)
{
    ASSERT_TRUE(StartManager());
    const Ref<GameInit> game = Add<GameInit>(Make("GameInit", nullptr, false));
    PutOnTheMap("sol", 0, 0, "earth", "map");
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String("sol");
    location->place = String("earth");
    Add<SpaceWorld>(Make("space"));
    game->currentMapBundle = String("map");
    ScriptRuntime::IEnumeratorRef load = game->LoadScene(location, false);
    const ScriptRuntime::WeakRef<ScriptRuntime::List<String>> released(ScriptRuntime::New<ScriptRuntime::List<String>>());
    ASSERT_TRUE(load->MoveNext()) << "waits a frame after the old scene went";
    EXPECT_FALSE(SpaceWorld::get_instance());
    EXPECT_FALSE(released.Lock()) << "a full collection ran before the unused assets were unloaded";
    ASSERT_TRUE(Pump([&] { return !load->MoveNext(); }));
    EXPECT_TRUE(log->Take(0, "Scene 'Map'"));
    EXPECT_TRUE(log->Take(0, Protocol::Assets::kSceneNotInBundle));
}
}
