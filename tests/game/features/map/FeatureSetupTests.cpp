// The location's features: the player's slot by ship size, other players' ships in the friend
// slots, the quest-driven feature animation, the reflection probe, the docking ship's defaults, the
// wormhole's opening and the other players' location list as the server sends it.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "game/util/Extensions.h"
#include "tests/Shared/game/ships/CodeBuiltContent.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/Shared/game/ships/DirectorClips.h"

#include "game/core/assets/AssetBundleManager.h"
#include "game/core/player/Account.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Nebula.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Animation/Animation.h"
#include "Runtime/Camera/ReflectionProbe.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>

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

const bool s_FeatureClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

Ref<LocationInfo> Info(int32_t low, int32_t high, const char* model)
{
    const Ref<LocationInfo> info = ScriptRuntime::New<LocationInfo>();
    info->idLow = low;
    info->idHigh = high;
    info->modelName = String(model);
    info->label = String("Other");
    return info;
}

class FeatureSetupTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_FeatureClasses);
        GameUITest::SetUp();
        ray = CodeBuiltShip::Ray(UIMaterial());
        content = std::make_unique<CodeBuiltContent>();
    }
    void TearDown() override
    {
        FeatureSetup::DoClearFriends();
        RunFrames(1);
        ObjectPool::Reset();
        Tween::Tweens::KillAll();
        content.reset();
        ray = nullptr;
        GameUITest::TearDown();
    }
    Ref<FeatureSetup> MakeSetup(const std::vector<SlotType>& types)
    {
        const Ref<GameObject> root = GameObject::New(String("Location"));
        const Ref<FeatureSetup> setup = root->AddComponent<FeatureSetup>();
        for (SlotType type : types)
        {
            const Ref<GameObject> slot = GameObject::New(String("Slot"));
            slot->get_transform()->SetParent(root->get_transform(), false);
            setup->slots.push_back(FeatureSetup::Slot{slot->get_transform(), type});
        }
        return setup;
    }
    // The player's ship showing a model of the size class (none for -1).
    Ref<SpaceShip> PlayerShip(int sizeClass)
    {
        const Ref<GameObject> ship = GameObject::New(String("Space ship"));
        const Ref<SpaceShip> spaceShip = ship->AddComponent<SpaceShip>();
        if (sizeClass >= 0)
        {
            const Ref<SpaceShipModel> model = CodeBuiltShip::Build("Own", Vector3(), 0, UIMaterial(), ray);
            model->sizeClass = sizeClass;
            spaceShip->model = model->get_gameObject();
        }
        return spaceShip;
    }
    void AddModel(const char* name)
    {
        content->Add(name, [this, name] {
            const Ref<SpaceShipModel> model = CodeBuiltShip::Build(name, Vector3(), 0, UIMaterial(), ray);
            model->animAD = model->get_gameObject()->AddComponent<AnimationAssistantDirector>();
            GiveClips(model->animAD, {{FeatureClips::kShipDesignation, FeatureClips::kArrivalClip, 0.5f},
                                      {FeatureClips::kShipDesignation, FeatureClips::kDepartureClip, 0.5f}});
            return model->get_gameObject();
        });
    }
    static int Shown(const Ref<FeatureSetup>& setup)
    {
        int shown = 0;
        for (const FeatureSetup::Slot& slot : setup->slots)
            if (slot.type == SlotType::Friend && slot.transform->get_gameObject()->GetComponentInChildren<SpaceShipModel>())
                ++shown;
        return shown;
    }

    Ref<Zapter> ray;
    std::unique_ptr<CodeBuiltContent> content;
};

TEST_F(FeatureSetupTest, ThePlayersSlotFollowsTheShipsSizeAndTheAnchorIsAlignedToIt)
{
    EXPECT_EQ(int(SlotType::Friend), 1);
    EXPECT_EQ(int(SlotType::Large), 2);
    EXPECT_EQ(int(SlotType::Small), 10);
    EXPECT_EQ(int(SlotType::Medium), 20);
    struct Case
    {
        int size;
        std::vector<SlotType> slots;
        int expected; // index into slots, -1 none
    };
    const Case cases[] = {
        {0, {SlotType::Large, SlotType::Medium, SlotType::Small}, 2},
        {0, {SlotType::Large, SlotType::Medium}, 1},
        {0, {SlotType::Large}, 0},
        {1, {SlotType::Small, SlotType::Large}, 1}, // a medium ship docks Large
        {1, {SlotType::Medium, SlotType::Large}, 0},
        {2, {SlotType::Small, SlotType::Medium, SlotType::Large}, 2},
        {2, {SlotType::Small, SlotType::Medium}, -1}, // no Large slot: none, an error line
        {-1, {SlotType::Small, SlotType::Large}, 1},  // no model: Large
    };
    const Ref<GameObject> anchorObject = GameObject::New(String("Anchor"));
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.size) + " " + std::to_string(c.expected));
        const Ref<SpaceShip> ship = PlayerShip(c.size);
        const Ref<FeatureSetup> setup = MakeSetup(c.slots);
        setup->currentAnchor = anchorObject;
        setup->anchorTrans = anchorObject->get_transform();
        const Ref<Transform> slot = setup->GetFirstShipParent(true);
        if (c.expected < 0)
        {
            EXPECT_FALSE(slot);
            EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "No slot for a large ship"));
        }
        else
        {
            EXPECT_EQ(slot, setup->slots[size_t(c.expected)].transform);
            EXPECT_EQ(setup->anchorTrans->get_parent(), slot);
            EXPECT_EQ(setup->anchorTrans->get_localPosition(), Vector3(0, 0, 0));
        }
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
        anchorObject->get_transform()->SetParent(nullptr);
    }
}

TEST_F(FeatureSetupTest, FiveShipsAndThreeFriendSlotsListFiveLoadThreeAndTheNextTakesAFreedSlot)
{
    for (const char* name : {"m1", "m2", "m3", "m4", "m5"})
        AddModel(name);
    const Ref<SpaceShip> ship = PlayerShip(1);
    const Ref<FeatureSetup> setup = MakeSetup({SlotType::Large, SlotType::Friend, SlotType::Friend, SlotType::Friend});
    RunFrames(1);
    ASSERT_EQ(FeatureSetup::get_currentSetup(), setup);
    const Ref<Account> account = FileAccount();
    account->npeComplete = true;
    for (int i = 0; i < 5; ++i)
        account->locationChannels->ships->Add(Info(i, 7, ("m" + std::to_string(i + 1)).c_str()));
    FeatureSetup::UpdateFriends();
    EXPECT_EQ(FeatureSetup::visibleShips().size(), 5u);
    RunFrames(60);
    EXPECT_EQ(Shown(setup), 3);
    EXPECT_EQ(content->Loads("m4"), 0);

    // The second ship leaves: its slot frees once it has gone, and the next listed ship takes it.
    {
        const auto ships = account->locationChannels->ships;
        std::vector<Ref<LocationInfo>> kept;
        for (int32_t i = 0; i < ships->Count(); ++i)
            if (i != 1)
                kept.push_back((*ships)[i]);
        ships->Clear();
        for (const Ref<LocationInfo>& entry : kept)
            ships->Add(entry);
    }
    FeatureSetup::UpdateFriends();
    EXPECT_EQ(FeatureSetup::visibleShips().size(), 4u);
    RunFrames(60);
    FeatureSetup::get_currentSetup()->InitAvailableFriends(false);
    RunFrames(10);
    EXPECT_EQ(Shown(setup), 3);
    EXPECT_EQ(content->Loads("m4"), 1);
    EXPECT_EQ(content->Loads("m5"), 0);

    // The list is as long as the friend slots would allow: a new arrival is refused.
    FeatureSetup::DoClearFriends();
    RunFrames(1);
    for (int i = 0; i < 3; ++i)
        FeatureSetup::AddVisibleShip(Info(100 + i, 0, "m1"));
    FeatureSetup::AddVisibleShip(Info(200, 0, "m1"));
    EXPECT_EQ(FeatureSetup::visibleShips().size(), 3u);
    EXPECT_FALSE(FeatureSetup::FindShipByID(200, 0));
    EXPECT_TRUE(FeatureSetup::FindShipByID(101, 0));
    EXPECT_FALSE(FeatureSetup::FindShipByID(101, 1)) << "both halves of the id count";
    (void)ship;
}

TEST_F(FeatureSetupTest, AFriendThatLeavesWhileItsModelLoadsIsNeverShown)
{
    AddModel("slow");
    content->Delay("slow", 10);
    PlayerShip(1);
    const Ref<FeatureSetup> setup = MakeSetup({SlotType::Friend});
    RunFrames(1);
    const Ref<LocationInfo> info = Info(5, 5, "slow");
    FeatureSetup::AddVisibleShip(info);
    RunFrames(3);
    FeatureSetup::RemoveVisibleShip(info);
    RunFrames(20);
    EXPECT_EQ(Shown(setup), 0);
    // Left and came back while the first load ran: the first load is not this entry's.
    FeatureSetup::AddVisibleShip(info);
    RunFrames(3);
    FeatureSetup::RemoveVisibleShip(info);
    FeatureSetup::AddVisibleShip(info);
    RunFrames(30);
    EXPECT_EQ(Shown(setup), 1) << "only the live entry's load shows it";
}

TEST_F(FeatureSetupTest, QuestAnimationsWaitTheLongestFeatureAndAnOverrideSuppressesItsClip)
{
    const Ref<SpaceShip> ship = PlayerShip(1);
    const Ref<GameObject> parent = GameObject::New(String("Ship parent"));
    ship->shipParent = parent->get_transform();
    const Ref<FeatureSetup> setup = MakeSetup({SlotType::Large, SlotType::Friend});
    const Ref<AnimationAssistantDirector> director = setup->get_gameObject()->AddComponent<AnimationAssistantDirector>();
    GiveClips(director, {{"quest", "open", 1.0f}});
    std::vector<Ref<AnimationAssistantDirector>> features;
    for (int i = 0; i < 2; ++i)
    {
        const Ref<GameObject> feature = GameObject::New(String("Feature"));
        feature->get_transform()->SetParent(setup->slots[size_t(i)].transform, false);
        const Ref<FeaturePrefab> prefab = feature->AddComponent<FeaturePrefab>();
        const Ref<AnimationAssistantDirector> own = feature->AddComponent<AnimationAssistantDirector>();
        GiveClips(own, {{"feature", "open", 0.5f}});
        features.push_back(own);
        if (i == 1)
            prefab->timeOverrides.push_back(TimeOverride{String("open"), 2.0f});
    }
    const Ref<GameObject> managerObject = GameObject::New(String("Quest animations"));
    const Ref<AnimationQuestMgr> manager = managerObject->AddComponent<AnimationQuestMgr>();
    const auto playing = [&] {
        std::vector<bool> now{director->anim->IsPlaying(String("quest.open"))};
        for (const Ref<AnimationAssistantDirector>& own : features)
            now.push_back(own->anim->IsPlaying(String("feature.open")));
        return now;
    };
    const auto stopAll = [&] {
        director->anim->Stop();
        for (const Ref<AnimationAssistantDirector>& own : features)
            own->anim->Stop();
    };
    RunFrames(1);
    int finished = 0;
    manager->TriggerEvent({String("open")}, [&] { ++finished; }, String("quest"));
    EXPECT_EQ(ship->get_transform()->get_parent(), parent->get_transform());
    EXPECT_EQ(playing(), (std::vector<bool>{true, true, false})) << "the overridden feature plays no clip";
    RunFrames(110); // 1.83 s: the override's 2 s still running
    EXPECT_EQ(finished, 0);
    RunFrames(20);
    EXPECT_EQ(finished, 1);
    EXPECT_FALSE(ship->get_transform()->get_parent()) << "detached at the end";

    // No events: only the detach and the callback.
    ship->get_transform()->SetParent(parent->get_transform(), true);
    stopAll();
    manager->TriggerEvent({}, [&] { ++finished; }, String("quest"));
    EXPECT_EQ(finished, 2);
    EXPECT_FALSE(ship->get_transform()->get_parent());
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));

    // A slot index out of range only warns.
    const Ref<ReravUveruv::AnimationEvent> event = ScriptRuntime::New<ReravUveruv::AnimationEvent>();
    event->set_intParameter(5);
    event->set_stringParameter(String("open"));
    setup->TriggerFeatureAnimation(event);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "names slot 5 of 2"));
    EXPECT_EQ(playing(), (std::vector<bool>{false, false, false}));
    event->set_intParameter(0);
    setup->TriggerFeatureAnimation(event);
    EXPECT_EQ(playing(), (std::vector<bool>{false, true, false}));

    // Without a current setup the sequence finishes at once.
    FeatureSetup::set_currentSetup(nullptr);
    ship->get_transform()->SetParent(parent->get_transform(), true);
    manager->TriggerEvent({String("open")}, [&] { ++finished; }, String("quest"));
    EXPECT_EQ(finished, 3);
    EXPECT_FALSE(ship->get_transform()->get_parent());
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "without a location setup"));
}

TEST_F(FeatureSetupTest, TheProbeTakesTheNebulaAndItsFixedSettingsAndRendersOnce)
{
    EXPECT_EQ(FeatureDescriptor::ProbeBackground(ReravUveruv::Color(0.8f, 0.4f, 0.2f, 0.7f), 0.5f),
              ReravUveruv::Color(0.1f, 0.05f, 0.025f, 0.7f));
    const Ref<GameObject> nebula = GameObject::New(String("Nebula"));
    nebula->AddComponent<NebulaDescriptor>()->data->nebulaColor = ReravUveruv::Color(1, 1, 1, 1);
    const FeatureDescriptor::NebulaShade shade = FeatureDescriptor::InstalledNebulaShade();
    ASSERT_TRUE(shade) << "the nebula installs its shade when its classes register";
    ReravUveruv::Color color;
    float fogAlpha = -1;
    EXPECT_TRUE(shade(color, fogAlpha));
    EXPECT_EQ(color, ReravUveruv::Color(1, 1, 1, 1));
    EXPECT_EQ(fogAlpha, NebulaDescriptor::CurrentFogAlpha());
    const Ref<FeatureSetup> setup = MakeSetup({SlotType::Large});
    const Ref<FeatureDescriptor> descriptor = setup->get_gameObject()->AddComponent<FeatureDescriptor>();
    RunFrames(3);
    EXPECT_EQ(setup->slots[0].transform->get_childCount(), 0) << "waiting for the player's ship";
    PlayerShip(2);
    RunFrames(2);
    const Ref<ReravUveruv::ReflectionProbe> probe = setup->slots[0].transform->get_gameObject()->GetComponentInChildren<ReravUveruv::ReflectionProbe>();
    ASSERT_TRUE(probe);
    const auto* native = static_cast<::ReflectionProbe*>(probe->GetCachedPtr());
    EXPECT_EQ(native->GetResolution(), AssetBundleManager::get_variantLevel() != 0 ? 64 : 32);
    EXPECT_EQ(native->GetTimeSlicingMode(), 0) << "all faces at once";
    EXPECT_EQ(native->GetMode(), 1) << "realtime";
    EXPECT_EQ(native->GetRefreshMode(), 2) << "by script";
}

TEST_F(FeatureSetupTest, TheDockingShipDefaultsAndTheWormholesOpening)
{
    const Ref<GameObject> host = GameObject::New(String("Dock"));
    const Ref<DockingShip> dock = host->AddComponent<DockingShip>();
    EXPECT_EQ(dock->stayTime, ReravUveruv::Vector2(3, 18));
    EXPECT_EQ(dock->awayTime, ReravUveruv::Vector2(8, 20));
    RunFrames(2);
    EXPECT_FALSE(dock->ship) << "no ships to choose from: idle";

    const Ref<WormholeManager> wormhole = GameObject::New(String("Wormhole"))->AddComponent<WormholeManager>();
    wormhole->amplitude = 2.0f;
    wormhole->frequency = 3.0f;
    wormhole->openScale = Vector3(4, 4, 4);
    RunFrames(1);
    ASSERT_TRUE(wormhole->animating);
    for (float t : {0.1f, 0.5f, 1.2f, 2.0f})
    {
        wormhole->time = 0;
        wormhole->Step(t);
        const float expected = std::clamp(2.0f * std::sin(t * 3.0f), 0.0f, 1.0f);
        EXPECT_FLOAT_EQ(wormhole->opening, expected) << t;
        EXPECT_FLOAT_EQ(WormholeManager::Opening(2.0f, 3.0f, t), expected);
        EXPECT_FLOAT_EQ(wormhole->get_transform()->get_localScale().x, 4 * expected);
    }
}

TEST_F(FeatureSetupTest, TheLocationListKeepsOneEntryPerShipAndOnlyShipsWithAModel)
{
    const Ref<LocationInfoList> list = LocationInfoList::Read(
        R"({"ships":[{"id_low":1,"id_high":2,"model":"m1","label":"A"},{"id_low":1,"id_high":2,"model":"m2"},)"
        R"({"id_low":1,"id_high":3,"model":"m1"},{"id_low":4,"id_high":2},{"id_low":"x","model":"m3"}]})");
    ASSERT_EQ(list->Count(), 3);
    EXPECT_EQ((*list->ships)[0]->label.ToUTF8(), "A");
    EXPECT_TRUE(list->FindShipByID(1, 3));
    EXPECT_FALSE(list->FindShipByID(4, 2));
    EXPECT_EQ(LocationInfoList::Read("not json")->Count(), 0);
    EXPECT_EQ(LocationInfoList::Read("[1,2]")->Count(), 0);
}
}
}
