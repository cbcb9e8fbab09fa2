// The tutorial's map commands on the UI harness over a code-built sector map: the camera placed
// and flown, the map opened at a dispute's, a mission's or the given point, and the lock read from
// its arrays and handed to the map, whose taps it then filters.
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/map/SectorMapRig.h"

#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/map/MapCamera.h"
#include "game/features/map/MapMarkers.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/Disputes.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/tutorial/TutorialCommands.h"
#include "game/features/tutorial/TutorialMapCommands.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/widgets/RaycastClickable.h"

#include "Runtime/Dynamics/BoxCollider.h"
#include "Runtime/Dynamics/Collider.h"
#include "Runtime/ScriptApi/Object.h"
#include "Runtime/TextRendering/TextMesh.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

void RegisterMapCommandSceneClasses()
{
    RegisterBattleSceneClasses();
    TextRenderingPrivate::RegisterClass_TextMesh();
    RegisterClass_Collider();
    RegisterClass_BoxCollider();
}
const bool s_MapClasses = (UILibraryTests::UIExtraClasses() = &RegisterMapCommandSceneClasses, true);
constexpr double kFrame = 1.0 / 60.0;

template <class T>
Ref<T> Command(const char* json)
{
    const Ref<TutorialCommand> made = TutorialCommands::Process(Json::Read(json));
    return ReravUveruv::As<T>(made.Get());
}

// Runs the command; whether it completed before returning.
bool RunsToCompletion(const Ref<TutorialCommand>& command)
{
    bool done = false;
    command->Execute(TutorialCommand::Done::From([&done] { done = true; }));
    return done;
}

class MapCommandTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_MapClasses);
        GameUITest::SetUp();
        captain = FileAccount()->character;
        captain->navMap = ScriptRuntime::New<NavMap>();
        captain->disputes = ScriptRuntime::New<ScriptRuntime::List<Ref<Dispute>>>();
        captain->missions = ScriptRuntime::New<ScriptRuntime::List<Ref<Mission>>>();
    }
    void TearDown() override
    {
        EXPECT_FALSE(UIMgr::get_Instance()->get_IsUILocked()) << "the UI lock is released after every path";
        Tween::Tweens::KillAll();
        RaycastClickable::Detection().raycastCamera = nullptr;
        for (const Ref<GameObject>& object : {rig.map ? rig.map->get_gameObject() : Ref<GameObject>(), rig.rig})
            if (object && ReravUveruv::Object::IsNativeObjectAlive(object.Get()))
                ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(object.Get()));
        rig = {};
        starPrefab = {};
        captain = nullptr;
        RunFrames(1);
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    // A started map with star markers for the captain's systems.
    void MakeMap()
    {
        starPrefab = StarPrefab::Make();
        rig = SectorMapRig::Make([&](SectorMapPanel& map) {
            map.starPrefab = starPrefab.root;
            map.travelTimePerDistance = 1.0f;
        });
        RunFrames(1);
    }
    Ref<RaycastClickable> StarTap(const char* symbol)
    {
        const Ref<SectorMapStar> star = captain->navMap->FindSystem(String(symbol))->star.Lock();
        const Ref<RaycastClickable> clickable = star->get_gameObject()->AddComponent<RaycastClickable>();
        clickable->filterName = String(SectorMapNames::kStarKind);
        return clickable;
    }
    Vector3 RigAt() const { return rig.RigPosition(); }

    Ref<Character> captain;
    SectorMapRig rig;
    StarPrefab starPrefab;
};

TEST_F(MapCommandTest, TheLockLocksWhatItsArraysOmitAndIsHandedOverOrRemoved)
{
    MakeMap();
    struct Case
    {
        const char* json;
        bool lockSet;
        std::vector<std::pair<const char*, bool>> starsLocked, placesLocked;
    };
    const std::vector<Case> cases = {
        {R"({"type":"LockMapCommand","locked":true,"lock":{"unlockedStars":[]}})", true, {{"sol", true}}, {{"p1", true}}},
        {R"({"type":"LockMapCommand","locked":true})", true, {{"sol", true}}, {{"p1", true}}},
        {R"({"type":"LockMapCommand","locked":true,"lock":{"unlockedStars":["vega"],"unlockedPois":["p1"]}})", true,
         {{"vega", false}, {"sol", true}}, {{"p1", false}, {"p2", true}}},
        {R"({"type":"LockMapCommand","locked":false,"lock":{"unlockedStars":["vega"]}})", false, {}, {}},
        {R"({"type":"LockMapCommand","locked":true,"lock":{"unlockedStars":["vega"]}})", true, {{"vega", false}}, {{"p1", true}}},
        {R"({"type":"LockMapCommand"})", false, {}, {}},
        {R"({"type":"LockMapCommand","locked":"yes","lock":7})", false, {}, {}},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.json);
        const Ref<LockMapCommand> command = Command<LockMapCommand>(each.json);
        ASSERT_TRUE(command);
        EXPECT_TRUE(RunsToCompletion(command));
        EXPECT_FALSE(command->lock) << "handed over";
        const Ref<MapLock> lock = rig.map->mapLock;
        ASSERT_EQ(bool(lock), each.lockSet) << "each command replaces the lock before it";
        for (const auto& [star, locked] : each.starsLocked)
            EXPECT_EQ(lock->StarLocked(String(star)), locked) << star;
        for (const auto& [place, locked] : each.placesLocked)
            EXPECT_EQ(lock->PoiLocked(String(place)), locked) << place;
    }
}

TEST_F(MapCommandTest, ALockOfOneStarFliesToItOnATapAndIgnoresEveryOtherStar)
{
    PutOnTheMap("sol", 0, 0);
    PutOnTheMap("vega", 300, 0);
    PutOnTheMap("rigel", -300, 0);
    for (const char* symbol : {"sol", "vega", "rigel"})
        captain->navMap->FindSystem(String(symbol))->active = true;
    MakeMap();
    RaycastClickable::Detection().raycastCamera = rig.camera;
    ASSERT_TRUE(RunsToCompletion(Command<LockMapCommand>(R"({"type":"LockMapCommand","locked":true,"lock":{"unlockedStars":["vega"]}})")));
    for (const char* other : {"sol", "rigel"})
    {
        rig.map->OnRaycastClick(StarTap(other));
        EXPECT_FALSE(rig.map->cameraTweening) << other;
    }
    rig.map->OnRaycastClick(StarTap("vega"));
    EXPECT_TRUE(rig.map->cameraTweening);
    Tween::Tweens::KillAll(true);
    EXPECT_EQ(RigAt(), Vector3(300, 0, 0));

    ASSERT_TRUE(RunsToCompletion(Command<LockMapCommand>(R"({"type":"LockMapCommand","locked":false})")));
    rig.map->OnRaycastClick(StarTap("rigel"));
    EXPECT_TRUE(rig.map->cameraTweening) << "unlocked again";
}

TEST_F(MapCommandTest, InitZoomPlacesTheCameraAtOnceAndWithoutAMapOnlyCompletes)
{
    const char* json = R"({"type":"InitZoomCommand","position":[40,-20],"zoom":0.25})";
    EXPECT_TRUE(RunsToCompletion(Command<InitZoomCommand>(json))) << "no map yet";
    MakeMap();
    EXPECT_TRUE(RunsToCompletion(Command<InitZoomCommand>(json)));
    EXPECT_EQ(RigAt(), Vector3(40, -20, 0));
    EXPECT_NEAR(rig.map->inputController->get_PercentZoomedOut(), 0.25f, 1e-5f);
    EXPECT_FALSE(rig.map->cameraTweening) << "no animation";
    EXPECT_FALSE(rig.map->get_open());
}

TEST_F(MapCommandTest, ZoomMapOpensTheMapAndCompletesWhenTheFlightEnds)
{
    MakeMap();
    const Ref<ZoomMapCommand> command = Command<ZoomMapCommand>(R"({"type":"ZoomMapCommand","position":[600,100],"time":2})");
    ASSERT_TRUE(command);
    bool done = false;
    double elapsed = 0.0;
    command->Execute(TutorialCommand::Done::From([&] { done = true; }));
    EXPECT_TRUE(rig.map->get_open());
    while (!done && elapsed < 5.0)
    {
        RunFrames(1, kFrame);
        elapsed += kFrame;
    }
    EXPECT_TRUE(done);
    // The builder's default delay of 0.5 s, then the two-second flight.
    EXPECT_NEAR(elapsed, 2.5, 0.05);
    EXPECT_EQ(RigAt(), Vector3(600, 100, 0));
}

TEST_F(MapCommandTest, OpenMapUsesTheDisputeThenTheMissionThenItsPointAndAZeroPointOpensNothing)
{
    MakeMap();
    const Ref<Dispute> dispute = ScriptRuntime::New<Dispute>();
    dispute->symbol = String("both");
    dispute->mapPosition = Vector2(30, 40);
    captain->disputes->Add(dispute);
    const auto mission = [&](const char* symbol, Vector2 at) {
        const Ref<Mission> made = ScriptRuntime::New<Mission>();
        made->id = int32_t(captain->missions->Count() + 1);
        made->symbol = String(symbol);
        made->mapPosition = at;
        captain->missions->Add(made);
    };
    mission("both", Vector2(-5, -5));
    mission("story", Vector2(70, 80));
    struct Case
    {
        const char* json;
        bool opens;
        Vector2 at;
    };
    const std::vector<Case> cases = {
        {R"({"type":"OpenMapCommand","symbol":"both","target":[1,2]})", true, Vector2(30, 40)},
        {R"({"type":"OpenMapCommand","symbol":"story","target":[1,2]})", true, Vector2(70, 80)},
        {R"({"type":"OpenMapCommand","symbol":"unknown","target":[1,2]})", true, Vector2(1, 2)},
        {R"({"type":"OpenMapCommand","target":[9,8]})", true, Vector2(9, 8)},
        {R"({"type":"OpenMapCommand","symbol":"unknown"})", false, Vector2()},
        {R"({"type":"OpenMapCommand","target":[0.000001,0]})", false, Vector2()},
    };
    for (const Case& each : cases)
    {
        SCOPED_TRACE(each.json);
        rig.map->set_open(false);
        rig.rig->get_transform()->set_position(Vector3(500, 500, 0));
        EXPECT_TRUE(RunsToCompletion(Command<OpenMapCommand>(each.json))) << "without waiting for the flight";
        EXPECT_EQ(rig.map->get_open(), each.opens);
        Tween::Tweens::KillAll(true);
        EXPECT_EQ(RigAt(), each.opens ? Vector3(each.at.x, each.at.y, 0) : Vector3(500, 500, 0));
    }
}
}
}
