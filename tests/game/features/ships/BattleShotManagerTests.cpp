// The battle camera: the 48 buckets and their search, the shot requests, the shot clock with its
// intro, the shuffle bag of a bucket, the scene's load with progress and its exact release, the
// fleet variant, the battle flag, and the hits of the models reaching the battle screen.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "game/util/Extensions.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"

#include "game/core/assets/LoadingBarPanel.h"
#include "game/core/config/Config.h"
#include "game/core/protocol/Protocol.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/ships/BattleModel.h"
#include "game/features/ships/BattleShotManager.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/platform/Performance.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/ScriptApi/Math/Random.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <set>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_CameraClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

class BattleShotManagerTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_CameraClasses);
        GameUITest::SetUp();
        BattleShotManager::Calls().clear();
    }
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        GameUITest::TearDown();
    }
    // A manager without a scene, its buckets the authoring set, each given one clip of the length.
    Ref<BattleShotManager> Manager(float clipSeconds = 0)
    {
        const Ref<BattleShotManager> manager = BattleShotManager::Create();
        manager->buckets = BattleShotManager::InitBuckets();
        if (clipSeconds > 0)
            for (ShotBucket& bucket : manager->buckets)
                bucket.clips.push_back(CodeBuiltContent::Clip(bucket.name.c_str(), clipSeconds));
        return manager;
    }
    static std::vector<std::string> Names(const std::vector<ShotBucket*>& found)
    {
        std::vector<std::string> names;
        for (const ShotBucket* bucket : found)
            names.push_back(bucket->name);
        return names;
    }
};

TEST_F(BattleShotManagerTest, TheFortyEightFiltersComeInTheirOrderForSideOneThenSideTwo)
{
    const std::vector<ShotBucket> buckets = BattleShotManager::InitBuckets();
    ASSERT_EQ(buckets.size(), 48u);
    std::vector<std::array<int32_t, 4>> expected;
    for (int32_t side = 1; side <= 2; ++side)
    {
        expected.push_back({2, 0, 0, side});
        for (int32_t a = 0; a < 4; ++a)
            expected.push_back({0, a, 0, side});
        for (int32_t a = 0; a < 4; ++a)
            for (int32_t n = 0; n < 4; ++n)
                expected.push_back({1, a, n, side});
        for (int32_t a = 0; a < 3; ++a)
            expected.push_back({3, a, 0, side});
    }
    std::set<std::string> names;
    for (size_t i = 0; i < buckets.size(); ++i)
    {
        ASSERT_TRUE(buckets[i].filter);
        const ShotFilter& f = *buckets[i].filter;
        EXPECT_EQ((std::array<int32_t, 4>{f.shotType, f.advantage, f.newAdvantage, f.side}), expected[i]) << i;
        EXPECT_TRUE(buckets[i].clips.empty());
        names.insert(buckets[i].name);
    }
    EXPECT_EQ(names.size(), 48u) << "every bucket has a name of its own";
}

TEST_F(BattleShotManagerTest, SearchesFlipTheSideFirstAndMatchTheFilters)
{
    const Ref<BattleShotManager> manager = Manager();
    EXPECT_EQ(manager->side, 1);
    manager->advantage = 2;
    const std::vector<ShotBucket*> first = manager->FindQualifyingBuckets(1, 3);
    const std::vector<ShotBucket*> second = manager->FindQualifyingBuckets(1, 3);
    ASSERT_EQ(first.size(), 1u);
    ASSERT_EQ(second.size(), 1u);
    EXPECT_EQ(first[0]->filter->side, 2) << "the side flips before the search";
    EXPECT_EQ(second[0]->filter->side, 1);
    EXPECT_EQ(first[0]->filter->advantage, 2);
    EXPECT_EQ(first[0]->filter->newAdvantage, 3);

    // An ambient shot ignores the requested advantage; a type-3 shot needs 0.
    EXPECT_EQ(manager->FindQualifyingBuckets(0, 3).size(), 1u);
    EXPECT_TRUE(manager->FindQualifyingBuckets(3, 1).empty());
    EXPECT_EQ(manager->FindQualifyingBuckets(3, 0).size(), 1u);
    manager->advantage = 3;
    EXPECT_TRUE(manager->FindQualifyingBuckets(3, 0).empty()) << "type 3 has advantages 0 to 2 only";
    EXPECT_TRUE(manager->FindQualifyingBuckets(2, 0).empty()) << "the intro needs advantage 0";
}

TEST_F(BattleShotManagerTest, ARequestCutsOnlyAsTheRulesSayOtherwiseItOnlySetsTheAdvantage)
{
    struct Case
    {
        int32_t running;
        float elapsed;
        bool force;
        bool cuts;
    };
    const Case cases[] = {
        {0, 0.2f, true, true},   // forced: an ambient shot at once
        {0, 0.2f, false, false}, // unforced: not before 1.0 s
        {0, 1.0f, false, true},  // unforced: an ambient shot after 1.0 s
        {1, 0.5f, true, false},  // forced: any other shot only after 1.0 s
        {1, 1.0f, true, true},
        {1, 5.0f, false, false}, // unforced: never a combat shot
        {2, 0.9f, true, false},
        {2, 1.5f, true, true},
        {3, 3.0f, false, false},
    };
    const Ref<BattleShotManager> manager = Manager();
    for (const Case& c : cases)
    {
        manager->shotType = c.running;
        manager->shotElapsed = c.elapsed;
        manager->shotTimeLeft = 4;
        manager->advantage = 0;
        manager->pendingShot.reset();
        manager->TryStartShot(1, 2, c.force);
        SCOPED_TRACE(std::to_string(c.running) + " " + std::to_string(c.elapsed) + (c.force ? " forced" : ""));
        if (c.cuts)
        {
            ASSERT_TRUE(manager->pendingShot);
            EXPECT_EQ(manager->pendingShot->shotType, 1);
            EXPECT_EQ(manager->pendingShot->advantage, 2);
            EXPECT_EQ(manager->shotTimeLeft, 0);
            EXPECT_EQ(manager->advantage, 0) << "the advantage changes with the cut";
        }
        else
        {
            EXPECT_FALSE(manager->pendingShot) << "a request that does not cut is dropped";
            EXPECT_EQ(manager->shotTimeLeft, 4);
            EXPECT_EQ(manager->advantage, 2);
        }
    }
}

TEST_F(BattleShotManagerTest, ACutPlaysThePendingShotNextFrameAndTheAmbientShotsFollow)
{
    const Ref<BattleShotManager> manager = Manager(2.0f);
    std::vector<float> combatStarts;
    manager->onShotStart = [&](float length) { combatStarts.push_back(length); };
    manager->StartCombatShot(CombatAdvantage::Player); // an ambient shot is cut at once
    manager->Step(0.01f);
    EXPECT_EQ(manager->shotType, 1);
    EXPECT_EQ(manager->advantage, 1);
    EXPECT_FLOAT_EQ(manager->shotTimeLeft, 2.0f);
    EXPECT_EQ(manager->shotElapsed, 0);
    EXPECT_EQ(combatStarts, std::vector<float>{2.0f});
    manager->Step(2.0f);
    EXPECT_EQ(manager->shotType, 0) << "an ambient shot with the advantage reached";
    EXPECT_EQ(combatStarts.size(), 1u) << "ambient shots do not call the shot-start handler";
    EXPECT_EQ(BattleShotManager::Calls(), std::vector<std::string>{"StartCombatShot(1)"});
}

TEST_F(BattleShotManagerTest, WithoutAQualifyingBucketTheShotStaysAndEveryFrameSearchesAgain)
{
    const Ref<BattleShotManager> manager = Manager();
    // Only the side-2 ambient bucket of advantage 0 has a clip; clipless buckets never play.
    for (ShotBucket& bucket : manager->buckets)
        if (bucket.filter->shotType == 0 && bucket.filter->advantage == 0 && bucket.filter->side == 2)
            bucket.clips.push_back(CodeBuiltContent::Clip("only", 3.0f));
    manager->shotTimeLeft = 0;
    manager->side = 2; // the next search looks at side 1: nothing plays
    manager->Step(0.1f);
    EXPECT_LE(manager->shotTimeLeft, 0);
    EXPECT_EQ(manager->side, 1);
    manager->Step(0.1f); // searched again, side 2 now
    EXPECT_FLOAT_EQ(manager->shotTimeLeft, 3.0f);
}

TEST_F(BattleShotManagerTest, ABucketDealsEveryClipBeforeARepeatAndNeverOneTwiceInARow)
{
    ShotBucket bucket;
    for (const char* name : {"a", "b", "c"})
        bucket.clips.push_back(CodeBuiltContent::Clip(name, 1.0f));
    EXPECT_FALSE(ShotBucket().GetNextClip()) << "no clips, none dealt";
    ReravUveruv::Random::set_seed(7);
    Ref<ReravUveruv::AnimationClip> last;
    for (int pass = 0; pass < 40; ++pass)
    {
        std::set<ReravUveruv::AnimationClip*> seen;
        for (int i = 0; i < 3; ++i)
        {
            const Ref<ReravUveruv::AnimationClip> clip = bucket.GetNextClip();
            ASSERT_TRUE(clip);
            EXPECT_NE(clip, last) << "pass " << pass;
            seen.insert(clip.Get());
            last = clip;
        }
        EXPECT_EQ(seen.size(), 3u) << "pass " << pass;
    }
}

TEST_F(BattleShotManagerTest, WithoutAnIntroShotTheIntroIsOverOnceTheScreenAsks)
{
    const Ref<BattleShotManager> manager = Manager();
    int done = 0;
    manager->SetIntroComplete([&] { ++done; });
    EXPECT_EQ(done, 1);

    // An intro running: it ends with its shot, once.
    manager->shotType = 2;
    manager->shotTimeLeft = 1.0f;
    manager->SetIntroComplete([&] { ++done; });
    EXPECT_EQ(done, 1);
    manager->Step(0.5f);
    EXPECT_EQ(done, 1);
    manager->Step(0.6f);
    EXPECT_EQ(done, 2);
    manager->Step(5.0f);
    EXPECT_EQ(done, 2);
}

TEST_F(BattleShotManagerTest, TheBattleFlagIsSetWhileTheSceneRunsAndRestoredAfterwards)
{
    for (const bool before : {false, true})
    {
        PerformanceManager::set_inBattle(before);
        const Ref<BattleShotManager> manager = Manager();
        RunFrames(1);
        EXPECT_TRUE(PerformanceManager::get_inBattle());
        EXPECT_EQ(manager->savedQualityFlag, before);
        manager->Cleanup();
        EXPECT_EQ(PerformanceManager::get_inBattle(), before);
        EXPECT_FALSE(BattleShotManager::get_Instance());
        RunFrames(1);
    }
}

// The battle scene as content: the set-up with its manager, controller and anchors, the two models
// and a background battle's two models, behind the code-built content source.
class BattleSetupTest : public BattleShotManagerTest
{
protected:
    void SetUp() override
    {
        BattleShotManagerTest::SetUp();
        content = std::make_unique<CodeBuiltContent>();
        ray = CodeBuiltShip::Ray(UIMaterial());
        content->Add(BattleShotManager::kSetupBundle, [this] { return SetupPrefab("Setup"); });
        content->Add(BattleShotManager::kFleetSetupBundle, [this] { return SetupPrefab("Fleet setup"); });
        for (const char* name : {"enemy_hd", "player_hd", "bg_a", "bg_b", "captain_hd"})
            content->Add(name, [this, name] { return CodeBuiltShip::Build(name, Vector3(), 0, UIMaterial(), ray)->get_gameObject(); });
        battle = Battle::MakeTest();
        battle->player->modelName = String("player_hd");
        battle->enemy->modelName = String("enemy_hd");
        const Ref<BackgroundBattle> pair = ScriptRuntime::New<BackgroundBattle>();
        pair->scene = String("bg_a");
        pair->setup = String("bg_b");
        battle->backgroundBattles = ScriptRuntime::NewArray<Ref<BackgroundBattle>>(1);
        (*battle->backgroundBattles)[0] = pair;
    }
    void TearDown() override
    {
        if (const Ref<BattleShotManager> manager = BattleShotManager::get_Instance())
            manager->Cleanup();
        RunFrames(1);
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        content.reset();
        ray = nullptr;
        battle = nullptr;
        GameUITest::TearDown();
    }
    Ref<GameObject> SetupPrefab(const char* name)
    {
        const Ref<GameObject> root = GameObject::New(String(name));
        const Ref<BattleShotManager> manager = root->AddComponent<BattleShotManager>();
        manager->buckets = BattleShotManager::InitBuckets();
        for (ShotBucket& bucket : manager->buckets)
            bucket.clips.push_back(CodeBuiltContent::Clip(bucket.name.c_str(), bucket.filter->shotType == 2 ? 1.5f : 2.0f));
        const Ref<GameObject> rig = GameObject::New(String("Rig"));
        rig->get_transform()->SetParent(root->get_transform(), false);
        rig->AddComponent<ReravUveruv::Animation>();
        manager->controller = rig->AddComponent<BattleShotController>();
        for (int i = 0; i < 2; ++i)
        {
            const Ref<GameObject> anchor = GameObject::New(String(i == 0 ? "Player anchor" : "Opponent anchor"));
            anchor->get_transform()->SetParent(root->get_transform(), false);
            anchor->get_transform()->set_localPosition(Vector3(0, 0, float(i) * 20));
            (i == 0 ? manager->controller->playerShip : manager->controller->opponentShip).state = anchor->AddComponent<BattleShipState>();
        }
        for (size_t i = 0; i < 8; ++i)
        {
            const Ref<GameObject> anchor = GameObject::New(String("Background anchor"));
            anchor->get_transform()->SetParent(root->get_transform(), false);
            manager->controller->backgroundAnchors[i] = anchor->get_transform();
        }
        return root;
    }
    // Runs the load to its end, recording the loading task's progress each frame.
    std::vector<float> Load(const Ref<FeatureSetup>& setup = nullptr)
    {
        AddTextAsset(resources.Container(), Game::Protocol::ConfigResource::kDefault,
                     std::string("{\"") + BattleShotManager::kLoadingBarConfigKey + "\":\"" + BattleShotManager::kLoadingBarConfigValue + "\"}");
        Config::Init();
        const Ref<GameObject> host = GameObject::New(String("Loader"));
        const Ref<ReravUveruv::ViroZizuvadez> runner = host->AddComponent<BattleShipState>();
        runner->StartCoroutine(BattleShotManager::LoadSetup(battle, setup));
        std::vector<float> progress;
        Ref<LoadingTask> task = LoadingBarPanel::FindTask(String(BattleShotManager::kLoadingTask));
        if (task)
            progress.push_back(task->progress);
        for (int frame = 0; frame < 40 && !battle->setupLoaded; ++frame)
        {
            RunFrames(1);
            if (!task)
                task = LoadingBarPanel::FindTask(String(BattleShotManager::kLoadingTask));
            if (task && (progress.empty() || progress.back() != task->progress))
                progress.push_back(task->progress);
        }
        return progress;
    }

    ResourceRegistry resources;
    std::unique_ptr<CodeBuiltContent> content;
    Ref<Zapter> ray;
    Ref<Battle> battle;
};

TEST_F(BattleSetupTest, TheLoadReportsItsProgressPlaysTheIntroAndTheUnloadGivesBackExactlyWhatItTook)
{
    std::vector<std::string> order;
    content->onDownloadFinished = [&](const std::string& bundle) { order.push_back(bundle); };
    // The four counted files finish a frame apart; the player's own model is not counted.
    content->Delay(BattleShotManager::kSetupBundle, 1);
    content->Delay("enemy_hd", 2);
    content->Delay("player_hd", 2);
    content->Delay("bg_a", 3);
    content->Delay("bg_b", 4);
    const std::vector<float> progress = Load();
    EXPECT_TRUE(battle->setupLoaded);
    EXPECT_EQ(progress, (std::vector<float>{0.25f, 0.5f, 0.75f, 1.0f}));
    EXPECT_FALSE(LoadingBarPanel::HasTask(String(BattleShotManager::kLoadingTask))) << "the task ends with the loads";
    EXPECT_EQ(order, (std::vector<std::string>{BattleShotManager::kSetupBundle, "enemy_hd", "player_hd", "bg_a", "bg_b"}));

    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    ASSERT_TRUE(manager);
    EXPECT_EQ(manager->shotType, 2) << "the intro runs";
    EXPECT_GT(manager->shotTimeLeft, 1.4f);
    EXPECT_LE(manager->shotTimeLeft, 1.5f);
    EXPECT_EQ(manager->controller->availableShips.size(), 2u);
    EXPECT_NE(manager->ships[0].model, nullptr);
    EXPECT_NE(manager->ships[1].model, nullptr);
    EXPECT_GT(content->TotalRefs(), 0);

    int introDone = 0;
    manager->SetIntroComplete([&] { ++introDone; });
    RunFrames(100); // 1.67 s
    EXPECT_EQ(introDone, 1);

    manager->Cleanup();
    BattleShotManager::UnloadSetup(battle);
    EXPECT_EQ(content->TotalRefs(), 0) << "every reference the load took is given back";
    EXPECT_EQ(content->UnbalancedReleases(), 0);
}

TEST_F(BattleSetupTest, TheSpaceScenesModelIsBorrowedAndKept)
{
    const Ref<GameObject> shipObject = GameObject::New(String("Space ship"));
    const Ref<SpaceShip> ship = shipObject->AddComponent<SpaceShip>();
    const Ref<SpaceShipModel> own = CodeBuiltShip::Build("Own model", Vector3(), 0, UIMaterial(), ray);
    own->get_transform()->SetParent(shipObject->get_transform(), false);
    ship->model = own->get_gameObject();
    ship->loadedModelName = String("player_hd");
    Load();
    ASSERT_TRUE(battle->setupLoaded);
    EXPECT_EQ(content->Loads("player_hd"), 0) << "the space scene's model is the player's";
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    EXPECT_EQ(manager->ships[0].model, static_cast<IShipBattleModel*>(own.Get()));
    manager->Cleanup();
    BattleShotManager::UnloadSetup(battle);
    RunFrames(1);
    EXPECT_TRUE(Game::IsLiveObject(own.Get())) << "kept";
    EXPECT_EQ(own->get_transform()->get_parent(), shipObject->get_transform()) << "back under the ship";
    EXPECT_FALSE(own->inCombat);
    EXPECT_EQ(content->TotalRefs(), 0);
    EXPECT_EQ(content->UnbalancedReleases(), 0);
}

TEST_F(BattleSetupTest, TheFleetVariantShowsFifteenShipsWithTheOpponentDoubled)
{
    // Only the second flag: the fleet set-up loads, and its unload gives back that bundle (not the
    // regular one, which only the first flag would name).
    battle->secondSceneFlag = true;
    Load();
    ASSERT_TRUE(battle->setupLoaded);
    EXPECT_EQ(content->Loads(BattleShotManager::kFleetSetupBundle), 1);
    EXPECT_EQ(content->Loads(BattleShotManager::kSetupBundle), 0);
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    EXPECT_TRUE(manager->fleetSimulation);
    EXPECT_TRUE(manager->observing);
    EXPECT_EQ(manager->fleetShips.size() + 2, 15u);
    const Ref<SpaceShipModel> opponent = manager->controller->opponentShip.model;
    EXPECT_EQ(opponent->get_transform()->get_localScale(), Vector3(2, 2, 2));
    for (const Ref<SpaceShipModel>& copy : manager->fleetShips)
        EXPECT_TRUE(copy->continuousFire) << "each copy fires at the opponent";
    ASSERT_TRUE(manager->simulation);
    EXPECT_EQ(manager->simulation->ships.size(), 15u);
    EXPECT_EQ(manager->simulation->ships[2]->ship, manager->fleetShips[0]->get_gameObject());
    int introDone = 0;
    manager->SetIntroComplete([&] { ++introDone; });
    RunFrames(2);
    EXPECT_EQ(introDone, 1) << "the fleet's intro ends at once";
    EXPECT_FALSE(manager->observing) << "and the simulation runs";
    const Vector3 before = manager->fleetShips[0]->get_transform()->get_localPosition();
    RunFrames(30);
    EXPECT_NE(manager->fleetShips[0]->get_transform()->get_localPosition(), before) << "updated at a fifth of the frame time";
    manager->Cleanup();
    BattleShotManager::UnloadSetup(battle);
    EXPECT_EQ(content->TotalRefs(), 0);
    EXPECT_EQ(content->UnbalancedReleases(), 0);
}

TEST_F(BattleSetupTest, TheModelsHitsAndShotsReachTheBattleScreenWithTheirSide)
{
    Load();
    const Ref<BattleShotManager> manager = BattleShotManager::get_Instance();
    ASSERT_TRUE(manager);
    std::vector<std::pair<BattleWeaponType, bool>> hits;
    std::vector<std::tuple<int32_t, bool, bool>> fires;
    manager->hitHandler = [&](BattleWeaponType weapon, bool player, const std::shared_ptr<WeaponHit>&) { hits.emplace_back(weapon, player); };
    manager->onFire = [&](int32_t kind, bool flag, bool player) { fires.emplace_back(kind, flag, player); };
    const Ref<SpaceShipModel> player = manager->controller->playerShip.model;
    const Ref<SpaceShipModel> opponent = manager->controller->opponentShip.model;
    const auto hit = std::make_shared<WeaponHit>();
    player->OnHitByWeapon.Invoke(2, hit, player);
    opponent->OnHitByWeapon.Invoke(1, hit, opponent);
    opponent->OnFireWeapon.Invoke(1, true);
    EXPECT_EQ(hits, (std::vector<std::pair<BattleWeaponType, bool>>{{BattleWeaponType::Super, true}, {BattleWeaponType::Regular, false}}));
    EXPECT_EQ(fires, (std::vector<std::tuple<int32_t, bool, bool>>{{1, true, false}}));
    manager->Cleanup();
    player->OnHitByWeapon.Invoke(1, hit, player);
    EXPECT_EQ(hits.size(), 2u) << "unsubscribed with the battle's end";
    BattleShotManager::UnloadSetup(battle);
}

TEST_F(BattleSetupTest, ASetUpWithoutItsManagerOrModelsLoadsWhatItHasWithALogLine)
{
    content->Add(BattleShotManager::kSetupBundle, [] { return GameObject::New(String("Bare setup")); });
    battle->enemy->modelName = String("unknown_model");
    Load();
    EXPECT_FALSE(battle->setupLoaded);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "has no shot manager"));
    BattleShotManager::UnloadSetup(battle);
    EXPECT_EQ(content->TotalRefs(), 0);
    EXPECT_EQ(content->UnbalancedReleases(), 0);
}
}
}
