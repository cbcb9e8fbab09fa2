// The player's ship: its defaults, the fit of its model in the current slot, slot placement, the
// travel flights, the orbit camera under a touch drag with its pitch limits and input gates, and
// the model's rooms and blueprint view.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"

#include "game/core/player/Account.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/MapCamera.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/features/ships/SpaceShipRoom.h"
#include "game/platform/Quality.h"
#include "game/presentation/Presentation.h"
#include "game/ui/widgets/ObjectPool.h"

#include "Runtime/Input/InputManager.h"
#include "Runtime/ScriptApi/Renderer.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <cmath>
#include <set>

namespace GameTests
{
namespace
{
using namespace Game;
using ReravUveruv::GameObject;
using ReravUveruv::Quaternion;
using ReravUveruv::Transform;
using ReravUveruv::Vector2;
using ReravUveruv::Vector3;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

const bool s_ShipClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

class SpaceShipTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_ShipClasses);
        GameUITest::SetUp();
        ray = CodeBuiltShip::Ray(UIMaterial());
        FileAccount();
    }
    void TearDown() override
    {
        Tween::Tweens::KillAll();
        FeatureSetup::DoClearFriends();
        RunFrames(1);
        ObjectPool::Reset();
        ship = nullptr;
        setup = nullptr;
        ray = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        GameUITest::TearDown();
    }
    void MakeSetup(const std::vector<SlotType>& types)
    {
        const Ref<GameObject> root = GameObject::New(String("Location"));
        setup = root->AddComponent<FeatureSetup>();
        for (size_t i = 0; i < types.size(); ++i)
        {
            const Ref<GameObject> slot = GameObject::New(String("Slot"));
            slot->get_transform()->SetParent(root->get_transform(), false);
            slot->get_transform()->set_position(Vector3(float(20 * i), 0, 5));
            setup->slots.push_back(FeatureSetup::Slot{slot->get_transform(), types[i]});
        }
        FeatureSetup::set_currentSetup(setup);
    }
    // The ship with a code-built model of the size (none below 0), its orbit shot under a pivot.
    void MakeShip(int sizeClass)
    {
        const Ref<GameObject> object = GameObject::New(String("Space ship"));
        ship = object->AddComponent<SpaceShip>();
        if (sizeClass >= 0)
        {
            const Ref<SpaceShipModel> model = CodeBuiltShip::Build("Own", Vector3(), 0, UIMaterial(), ray);
            model->sizeClass = sizeClass;
            model->get_transform()->SetParent(object->get_transform(), false);
            ship->model = model->get_gameObject();
        }
        const Ref<GameObject> pivot = GameObject::New(String("Pivot"));
        const Ref<GameObject> shot = GameObject::New(String("Shot"));
        shot->get_transform()->SetParent(pivot->get_transform(), false);
        ship->mainShot = shot->AddComponent<LayeredCamShot>();
    }

    Ref<Zapter> ray;
    Ref<SpaceShip> ship;
    Ref<FeatureSetup> setup;
};

TEST_F(SpaceShipTest, DefaultsAndAShipWithoutAModelCountsAsInWarp)
{
    MakeShip(-1);
    EXPECT_EQ(ship->shipCamPosition, Vector3(0, 0, -1.6f));
    EXPECT_EQ(ship->shipZoomRange, Vector2(0.6f, 6.0f));
    EXPECT_EQ(ship->roomCamPosition, Vector3(0, 0, -1));
    EXPECT_EQ(ship->roomZoomRange, Vector2(0.6f, 2.0f));
    EXPECT_EQ(SpaceShip::dragLimit, Vector2(-3, 3));
    EXPECT_EQ(SpaceShip::pitchLimits, Vector2(-55, 55));
    EXPECT_FLOAT_EQ(SpaceShip::orbitDamping, 0.8f);
    EXPECT_TRUE(ship->get_inWarp());
    EXPECT_FALSE(ship->get_canPlayCinematics());
    ship->CameraStart();
    ASSERT_TRUE(SpaceShip::shipZoomState());
    EXPECT_FLOAT_EQ(SpaceShip::shipZoomState()->get_Dampening(), 0.85f);
    EXPECT_FLOAT_EQ(SpaceShip::shipZoomState()->get_TouchMultiplier(), 0.01f);
    EXPECT_EQ(SpaceShip::roomZoomState()->get_ZoomRange(), Vector2(0.6f, 2.0f));
}

TEST_F(SpaceShipTest, TheModelFitsItsSlotBySize)
{
    struct Case
    {
        SlotType slot;
        int size;
        bool fits;
    } const cases[] = {
        {SlotType::Large, 0, true},  {SlotType::Large, 2, true},   {SlotType::Medium, 0, true}, {SlotType::Medium, 1, true},
        {SlotType::Medium, 2, false}, {SlotType::Medium, 7, false}, {SlotType::Small, 0, true},  {SlotType::Small, 1, false},
        {SlotType::Friend, 2, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(int(c.slot)) + " " + std::to_string(c.size));
        MakeSetup({c.slot});
        setup->currentSlot = setup->slots.front();
        MakeShip(c.size);
        EXPECT_EQ(ship->CompareShipToModelSize(), c.fits);
        if (c.size == 7)
            EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "size class 7"));
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(ship->get_gameObject().Get()));
    }
}

TEST_F(SpaceShipTest, GotoOutOfRangePicksARandomSlotAndLooksAtTheFirst)
{
    MakeSetup({SlotType::Large, SlotType::Large, SlotType::Large});
    MakeShip(1);
    ship->CameraStart();
    ship->Goto(1);
    EXPECT_EQ(ship->get_shipParent(), setup->slots[1].transform);
    EXPECT_EQ(ship->get_transform()->get_position(), Vector3(20, 0, 5));
    ASSERT_TRUE(ship->lookTween);
    EXPECT_FLOAT_EQ(float(ship->lookTween->Duration()), 3.0f);
    EXPECT_EQ(ship->lookTween->GetEase(), Tween::Ease::InOutSine);
    EXPECT_TRUE(SpaceShip::shipZoomState()->returning);
    std::set<const Transform*> picked;
    for (int i = 0; i < 60; ++i)
    {
        ship->Goto(i % 2 ? -1 : 3);
        picked.insert(ship->get_shipParent().Get());
    }
    EXPECT_EQ(picked.size(), 3u);
    FeatureSetup::set_currentSetup(nullptr);
    ship->Goto(0);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "No feature setup"));
}

TEST_F(SpaceShipTest, TravelFlightsLeaveForwardAndArriveAtTheAnchor)
{
    MakeSetup({SlotType::Large});
    MakeShip(1);
    ship->get_transform()->set_position(Vector3(1, 2, 3));
    const auto depart = ship->MoveShipForTravel(true);
    EXPECT_FLOAT_EQ(float(depart->Duration()), 1.5f);
    EXPECT_EQ(depart->GetEase(), Tween::Ease::InCubic);
    RunFrames(100);
    EXPECT_NEAR(ship->get_transform()->get_position().z, 203, 1e-3);

    setup->currentAnchor = GameObject::New(String("Anchor"));
    setup->currentAnchor->get_transform()->set_position(Vector3(50, 0, 0));
    const auto arrive = ship->MoveShipForTravel(false);
    EXPECT_EQ(ship->get_transform()->get_position(), Vector3(50, 0, -200));
    EXPECT_FLOAT_EQ(float(arrive->Duration()), 1.0f);
    EXPECT_EQ(arrive->GetEase(), Tween::Ease::OutCubic);
    RunFrames(70);
    EXPECT_NEAR((ship->get_transform()->get_position() - Vector3(50, 0, 0)).magnitude(), 0, 1e-3);

    setup->currentAnchor = nullptr;
    ship->MoveShipForTravel(false);
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "No travel anchor"));
    EXPECT_NEAR((ship->get_transform()->get_position() - Vector3(50, 0, 0)).magnitude(), 0, 1e-3) << "it flies from where it is";
}

TEST_F(SpaceShipTest, ATouchDragTurnsTheOrbitWithinItsLimits)
{
    SetScreenDpi(std::sqrt(360.0f * 360.0f + 640.0f * 640.0f) / 5.0f);
    MakeShip(1);
    ship->CameraStart();
    RunFrames(1);
    Touch(0, Vector2(100, 100));
    RunFrames(1);
    ship->orbitVelocity = Vector2(0, 0);
    Touch(1, Vector2(100, 110));
    RunFrames(1);
    // Ten pixels up: −10 × 0.2 / screen inches (−0.4 on five inches), then damped by 0.8 once.
    const float inches = ScreenUtl::get_ScreenSizeInches();
    EXPECT_NEAR(ship->orbitVelocity.y, -10 * 0.2f / inches * 0.8f, 1e-4);
    EXPECT_NEAR(ship->orbitVelocity.x, 0, 1e-5);
    Touch(3, Vector2(100, 110));
    RunFrames(1);

    // A huge jump is clamped to the drag limit; past the pitch limit the velocity towards it stops.
    Touch(0, Vector2(100, 100));
    RunFrames(1);
    ship->orbitVelocity = Vector2(0, 0);
    Touch(1, Vector2(100, 100000));
    RunFrames(1);
    EXPECT_NEAR(ship->orbitVelocity.y, -3 * 0.8f, 1e-4);
    Touch(3, Vector2(100, 100000));
    ship->orbitRotation = Quaternion::Euler(56, 0, 0);
    ship->orbitVelocity = Vector2(0, 2);
    RunFrames(1);
    EXPECT_FLOAT_EQ(ship->orbitVelocity.y, 0);
    EXPECT_NEAR(ship->orbitRotation.eulerAngles().x, 56, 1e-3);
    for (int i = 0; i < 30; ++i)
    {
        ship->orbitVelocity = Vector2(1e30f, -1e30f);
        RunFrames(1);
        const Vector3 e = ship->orbitRotation.eulerAngles();
        ASSERT_TRUE(std::isfinite(e.x) && std::isfinite(e.y) && std::isfinite(e.z));
    }
}

TEST_F(SpaceShipTest, AMouseDragTurnsTheOtherWayFromATouchDrag)
{
    MakeShip(1);
    ship->CameraStart();
    input->simulateMouseWithTouches = false;
    input->mousePosition = Vector2f(100, 100);
    RunFrames(1);
    ship->orbitVelocity = Vector2(0, 0);
    input->mousePosition = Vector2f(100, 110);
    input->SetKeyState(IInputManager::kMouse0, true);
    RunFrames(1);
    // Ten pixels up: (110 − 100) × 0.1 = +1.0, damped by 0.8 once.
    EXPECT_NEAR(ship->orbitVelocity.y, 1.0f * 0.8f, 1e-4);
    input->mousePosition = Vector2f(90, 110);
    RunFrames(1);
    EXPECT_NEAR(ship->orbitVelocity.x, (100 - 90) * 0.1f * 0.8f, 1e-4);
    input->SetKeyState(IInputManager::kMouse0, false);
    RunFrames(1);
}

TEST_F(SpaceShipTest, NoDragWhileARoomShotFadesIn)
{
    MakeShip(1);
    ship->CameraStart();
    const Ref<GameObject> roomObject = GameObject::New(String("Room"));
    const Ref<SpaceShipRoom> room = roomObject->AddComponent<SpaceShipRoom>();
    room->shot = GameObject::New(String("Room shot"))->AddComponent<LayeredCamShot>();
    ship->GotoCameraForRoom(room);
    EXPECT_EQ(ship->targetShot, room->shot);
    Touch(0, Vector2(100, 100));
    RunFrames(1);
    Touch(1, Vector2(100, 200));
    RunFrames(1);
    EXPECT_EQ(ship->orbitVelocity, Vector2(0, 0));
    Touch(3, Vector2(100, 200));
    RunFrames(70); // the 1 s ramp completes the switch
    EXPECT_FALSE(ship->targetShot);
    EXPECT_EQ(ship->currentShot, room->shot);
    EXPECT_NEAR(ship->mainShot->weight, 0, 1e-4);
}

TEST_F(SpaceShipTest, RoomsShowOnlyOnModelsWithoutShipData)
{
    const Ref<SpaceShipModel> model = CodeBuiltShip::Build("Rooms", Vector3(), 0, UIMaterial(), ray);
    const Ref<GameObject> roomObject = GameObject::New(String("Bridge"));
    roomObject->get_transform()->SetParent(model->get_transform(), false);
    roomObject->AddComponent<ReravUveruv::MeshRenderer>();
    const Ref<SpaceShipRoom> room = roomObject->AddComponent<SpaceShipRoom>();
    room->lookupName = String("bridge");
    model->ShowRooms(true); // before Start: stored only
    EXPECT_TRUE(model->showRooms);
    EXPECT_FALSE(model->blueprintOn);
    RunFrames(2);
    EXPECT_TRUE(model->blueprintOn) << "it starts in the blueprint view";
    EXPECT_EQ(model->RoomForLookup(String("bridge")), room);
    EXPECT_FALSE(model->RoomForLookup(String("engine room")));

    model->ship = ScriptRuntime::New<Ship>();
    room->set_enabled(false);
    model->RoomsOn();
    EXPECT_FALSE(room->get_enabled()) << "the player's model keeps its rooms off";
    EXPECT_EQ(std::count(SpaceShipRoom::enabledRooms().begin(), SpaceShipRoom::enabledRooms().end(), room), 0);
}

TEST_F(SpaceShipTest, TheBlueprintViewFadesInAndResetsASecondAfterItIsTurnedOff)
{
    const Ref<SpaceCamera> spaceCamera = GameUITests::SpaceCameraRig::Make().spaceCamera;
    const Ref<SpaceShipModel> model = CodeBuiltShip::Build("Blueprint", Vector3(), 0, UIMaterial(), ray);
    const Ref<ReravUveruv::Material> blueprint = ReravUveruv::Material::New(UIMaterial());
    for (lodRenderer& lod : model->lods)
        for (shipHull& hull : lod.hulls)
            hull.blueprintMaterial = blueprint;
    RunFrames(2);
    const shipHull& hull = model->lods.front().hulls.front();
    model->ShowRooms(true);
    EXPECT_TRUE(spaceCamera->get_screenOverlay()->get_enabled());
    EXPECT_EQ(hull.renderer->get_sharedMaterial(), blueprint);
    RunFrames(70);
    EXPECT_NEAR(spaceCamera->get_screenOverlay()->intensity, 1, 1e-4);
    model->ShowRooms(false);
    model->ShowRooms(true);
    model->ShowRooms(false); // off right after on
    RunFrames(30);
    EXPECT_EQ(hull.renderer->get_sharedMaterial(), blueprint) << "reset only after a second";
    RunFrames(40);
    EXPECT_EQ(hull.renderer->get_sharedMaterial(), hull.material);
    EXPECT_FALSE(spaceCamera->get_screenOverlay()->get_enabled());
    EXPECT_FALSE(model->blueprintOn);
}
}
}
