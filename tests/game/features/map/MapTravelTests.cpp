// Travel across the sector map on the virtual clock: local travel inside a system and warp to
// another, step by step through the scene fader's record, the ship's flags and the requests the
// scripted transport sees; a destination event without a destination, a system missing from the
// map, and a location without a feature setup.
#include "tests/Shared/game/kit/ui/SpaceCameraRig.h"
#include "tests/game/features/ships/ShipModelTestSupport.h"
#include "tests/Shared/game/doubles/ScriptedTransport.h"
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ui/GameUITest.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tests/Shared/game/ships/DirectorClips.h"

#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/MapTravel.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/widgets/ObjectPool.h"
#include "game/presentation/SceneFader.h"
#include "game/presentation/SpaceCamera.h"

#include "Kits/Tween/Tween.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <utility>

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

const bool s_TravelClasses = (UILibraryTests::UIExtraClasses() = &GameTests::RegisterBattleSceneClasses, true);

constexpr int32_t kWarpMask = 1 << 9;

Ref<Location> At(const char* system, const char* place)
{
    const Ref<Location> location = ScriptRuntime::New<Location>();
    location->system = String(system);
    location->place = String(place);
    return location;
}

class MapTravelTest : public GameUITests::GameUITest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(s_TravelClasses);
        GameUITest::SetUp();
        config = std::make_unique<GameServerConfig>("http://game.test");
        ScriptedTransport::Get().Clear();
        ray = CodeBuiltShip::Ray(UIMaterial());
        captain = FileAccount()->character;
        PutOnTheMap("alpha", 0, 0, "alpha_one", "alpha_one_map");
        PutOnTheMap("alpha", 0, 0, "alpha_two", "alpha_two_map");
        PutOnTheMap("beta", 300, 120, "beta_one", "beta_one_map");
        captain->location = At("alpha", "alpha_one");

        camera = GameUITests::SpaceCameraRig::Make().camera;
        SpaceCamera::get_instance()->warpCullingMask = kWarpMask;
        SpaceCamera::get_instance()->normalCullingMask = ~kWarpMask;

        BuildLocation();
        const Ref<GameObject> shipObject = GameObject::New(String("Space ship"));
        ship = shipObject->AddComponent<SpaceShip>();
        const Ref<SpaceShipModel> own = CodeBuiltShip::Build("Own", Vector3(), 0, UIMaterial(), ray);
        own->get_transform()->SetParent(shipObject->get_transform(), false);
        ship->model = own->get_gameObject();

        const Ref<GameObject> mapObject = GameObject::New(String("SectorMap"));
        map = mapObject->AddComponent<SectorMapPanel>();
        map->shipMarker = GameObject::New(String("Ship marker"))->get_transform();
        travel = mapObject->AddComponent<MapTravel>();
        map->add_DestinationReached(ScriptRuntime::Delegate<void()>::From([this] { ++reached; }));
        MapTravel::sceneLoader() = [this](Ref<Location> destination) { return LoadLocation(destination); };
        RunFrames(2);
    }
    void TearDown() override
    {
        MapTravel::sceneLoader() = nullptr;
        Tween::Tweens::KillAll();
        FeatureSetup::DoClearFriends();
        NetMsg::Reset();
        RunFrames(1);
        ObjectPool::Reset();
        map = nullptr;
        travel = nullptr;
        camera = nullptr;
        ship = nullptr;
        captain = nullptr;
        location = nullptr;
        ray = nullptr;
        ObjectApiTests::DestroyAllGameObjects();
        config.reset();
        GameUITest::TearDown();
    }

    // A location: a feature setup with two large slots (none when withSetup is off).
    void BuildLocation()
    {
        if (location)
            ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(location.Get()));
        location = GameObject::New(String("Location"));
        if (!withSetup)
        {
            FeatureSetup::set_currentSetup(nullptr);
            return;
        }
        const Ref<FeatureSetup> setup = location->AddComponent<FeatureSetup>();
        if (departureClip > 0)
        {
            // A travel anchor whose director has a departure and an arrival clip.
            const Ref<GameObject> anchorObject = GameObject::New(String("Anchor"));
            anchorObject->get_transform()->SetParent(location->get_transform(), false);
            const Ref<TravelAnchor> anchor = anchorObject->AddComponent<TravelAnchor>();
            anchor->mount = GameObject::New(String("Mount"))->get_transform();
            anchor->mount->SetParent(anchorObject->get_transform(), false);
            anchor->director = anchorObject->AddComponent<AnimationAssistantDirector>();
            GiveClips(anchor->director, {{MapTravel::kDepartureDesignation, "leave", departureClip}, {MapTravel::kArrivalDesignation, "come", 0.5f}});
            setup->currentAnchor = anchorObject;
            setup->anchorTrans = anchorObject->get_transform();
        }
        for (int i = 0; i < 2; ++i)
        {
            const Ref<GameObject> slot = GameObject::New(String("Slot"));
            slot->get_transform()->SetParent(location->get_transform(), false);
            slot->get_transform()->set_position(Vector3(float(10 * i), 0, 0));
            setup->slots.push_back(FeatureSetup::Slot{slot->get_transform(), SlotType::Large});
        }
        FeatureSetup::set_currentSetup(setup);
    }
    KORVO_COROUTINE ScriptRuntime::IEnumeratorRef LoadLocation(Ref<Location> destination)
    {
        loaded.push_back(destination ? destination->place.ToUTF8() : std::string());
        BuildLocation();
        co_yield nullptr;
    }

    // The destination set by the server's answer, with the map open; the travel closes it.
    void Travel(const char* system, const char* place)
    {
        map->open = true;
        captain->destination = At(system, place);
        captain->DestinationChanged();
        EXPECT_FALSE(map->get_open());
    }
    // Frames until the travel ends (15 s of game time at the most); the seconds it took.
    double RunToArrival()
    {
        double seconds = 0;
        for (int i = 0; i < 900 && reached == 0; ++i, seconds += 1.0 / 60.0)
            Frame();
        return seconds;
    }
    // One frame, and what it showed: the cover's colour while its alpha rises or falls ("black up",
    // "flash down"), and the camera's switches to and from its warp look ("warp", "normal"), each
    // repeat merged into the step before with the seconds it lasted.
    struct Step
    {
        std::string what;
        double seconds;
    };
    void Frame()
    {
        RunFrames(1);
        const bool warp = camera->get_cullingMask() == kWarpMask;
        if (warp != inWarp)
            steps.push_back({(inWarp = warp) ? "warp" : "normal", 0});
        if (!SceneFader::get_exists())
            return;
        const Ref<SceneFader> fader = SceneFader::get_instance();
        const float alpha = fader->canvasGroup->get_alpha();
        const float before = std::exchange(lastAlpha, alpha);
        if (!fader->canvas->get_enabled() || alpha == before)
            return;
        const ReravUveruv::Color color = fader->image->get_color();
        const std::string what = std::string(color == ReravUveruv::Color(0, 0, 0, 1) ? "black" : color == MapTravel::kFlashColor ? "flash" : "other") +
                                 (alpha > before ? " up" : " down");
        if (steps.empty() || steps.back().what != what)
            steps.push_back({what, 0});
        steps.back().seconds += 1.0 / 60.0;
    }
    bool Covering() const { return !steps.empty() && steps.back().what == "black up"; }
    static bool IsSwitch(const Step& step) { return step.what == "warp" || step.what == "normal"; }
    // The steps without the one-frame tails of tweens that end a frame after their fade.
    std::vector<Step> Compact() const
    {
        std::vector<Step> kept;
        for (const Step& step : steps)
            if (IsSwitch(step) || step.seconds > 1.5 / 60.0)
            {
                if (!kept.empty() && kept.back().what == step.what)
                    kept.back().seconds += step.seconds;
                else
                    kept.push_back(step);
            }
        return kept;
    }
    std::vector<std::string> Shown() const
    {
        std::vector<std::string> shown;
        for (const Step& step : Compact())
            shown.push_back(step.what);
        return shown;
    }
    // The fades' lengths against the seconds expected, in order.
    void ExpectFadeSeconds(const std::vector<double>& expected) const
    {
        std::vector<double> fades;
        for (const Step& step : Compact())
            if (!IsSwitch(step))
                fades.push_back(step.seconds);
        ASSERT_EQ(fades.size(), expected.size());
        for (size_t i = 0; i < fades.size(); ++i)
            EXPECT_NEAR(fades[i], expected[i], 0.05) << Shown()[i];
    }
    static size_t Requests(const std::string& path)
    {
        size_t count = 0;
        for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
            if (ScriptedTransport::Get().At(i).url.find(path) != std::string::npos)
                ++count;
        return count;
    }

    std::unique_ptr<GameServerConfig> config;
    Ref<ReravUveruv::Camera> camera;
    std::vector<Step> steps;
    bool inWarp = false;
    float lastAlpha = 0;
    Ref<Zapter> ray;
    Ref<Character> captain;
    Ref<GameObject> location;
    Ref<SpaceShip> ship;
    Ref<SectorMapPanel> map;
    Ref<MapTravel> travel;
    std::vector<std::string> loaded;
    bool withSetup = true;
    float departureClip = 0;
    int reached = 0;
};

TEST_F(MapTravelTest, APlaceOfTheSameSystemTravelsLocallyWithoutGlideOrArrivalRequest)
{
    const Vector3 markerBefore = map->shipMarker->get_transform()->get_position();
    Travel("alpha", "alpha_two");
    // The client moves the captain before the travel plays.
    EXPECT_EQ(captain->location->place, String("alpha_two"));
    EXPECT_FALSE(captain->destination);
    EXPECT_TRUE(ship->get_inSubspaceTravel());
    EXPECT_FALSE(ship->get_canPlayCinematics());

    // No departure clip: the ship flies out itself and the fade starts 0.25 s later.
    double seconds = 0;
    for (; seconds < 2 && !Covering(); seconds += 1.0 / 60.0)
        Frame();
    EXPECT_NEAR(seconds, 0.25, 0.05);
    RunToArrival();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"black up", "black down"}));
    ExpectFadeSeconds({0.75, 0.75});
    EXPECT_EQ(loaded, (std::vector<std::string>{"alpha_two"}));
    EXPECT_FALSE(ship->get_inSubspaceTravel());
    EXPECT_FALSE(ship->get_transform()->get_parent());
    EXPECT_EQ(Requests("arrive"), 0u);
    EXPECT_EQ(map->shipMarker->get_transform()->get_position(), markerBefore);
    RunFrames(60);
    EXPECT_EQ(reached, 1);
}

TEST_F(MapTravelTest, TheAnchorsDepartureClipLeadsTheFadeByThreeQuartersOfASecond)
{
    departureClip = 2.0f;
    BuildLocation();
    RunFrames(1);
    Travel("alpha", "alpha_two");
    const Ref<AnimationAssistantDirector> director = FeatureSetup::get_currentSetup()->currentAnchor->GetComponent<TravelAnchor>()->director;
    EXPECT_EQ(ship->get_transform()->get_parent(), FeatureSetup::get_currentSetup()->currentAnchor->GetComponent<TravelAnchor>()->mount)
        << "the ship rides the anchor's mount";
    const std::string departure = std::string(MapTravel::kDepartureDesignation) + ".leave";
    EXPECT_TRUE(director->anim->IsPlaying(String(departure)));
    double seconds = 0;
    for (; seconds < 4 && !Covering(); seconds += 1.0 / 60.0)
        Frame();
    EXPECT_NEAR(seconds, 2.0 - 0.75, 0.05);
    EXPECT_TRUE(director->anim->IsPlaying(String(departure))) << "the clip still plays under the fade";
    bool arriving = false;
    const std::string arrival = std::string(MapTravel::kArrivalDesignation) + ".come";
    for (int i = 0; i < 900 && reached == 0; ++i)
    {
        Frame();
        const Ref<AnimationAssistantDirector> now = FeatureSetup::get_currentSetup()
                                                        ? FeatureSetup::get_currentSetup()->currentAnchor->GetComponent<TravelAnchor>()->director
                                                        : nullptr;
        arriving = arriving || (now && now->anim->IsPlaying(String(arrival)));
    }
    EXPECT_EQ(reached, 1);
    EXPECT_TRUE(arriving) << "the new anchor played its arrival clip";
    EXPECT_FALSE(ship->get_transform()->get_parent()) << "detached at the end";
    ASSERT_TRUE(ship->lookTween) << "the camera turns to the first slot";
}

TEST_F(MapTravelTest, AnotherSystemWarpsStepByStepAndReportsTheArrivalOnce)
{
    Travel("beta", "beta_one");
    EXPECT_EQ(captain->location->system, String("beta"));
    EXPECT_FALSE(captain->destination);
    EXPECT_TRUE(ship->get_inWarp());
    Frame();
    EXPECT_TRUE(Tween::Tweens::IsTweening(map->shipMarker->get_transform()->GetInstanceID()));
    const double seconds = RunToArrival();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(Shown(), (std::vector<std::string>{"flash up", "warp", "flash down", "flash up", "normal", "flash down"}));
    ExpectFadeSeconds({0.35, 0.35, 0.25, 0.25});
    // 1.0 out, two flashes of 0.35, the load's frame, the 1.5 s turn and two of 0.25.
    EXPECT_NEAR(seconds, 1.0 + 0.7 + 1.5 + 0.5, 0.2);
    EXPECT_EQ(Requests("arrive"), 1u);
    EXPECT_EQ(loaded, (std::vector<std::string>{"beta_one"}));
    EXPECT_FALSE(ship->get_inWarp());
    EXPECT_EQ(ship->get_gameObject()->get_layer(), MapTravel::kShipLayer);
    EXPECT_FALSE(GameObject::Find(String(MapTravel::kWarpLightName)));
    RunFrames(120); // the marker's 5 s glide ends on the system
    EXPECT_EQ(map->shipMarker->get_transform()->get_position(), Vector3(300, 120, 0));
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(Requests("arrive"), 1u);
}

TEST_F(MapTravelTest, AFailedArrivalReportOnlyShowsTheError)
{
    const Ref<ErrorPanel> error = MakePanel<ErrorPanel>("Error");
    RunFrames(1);
    Travel("beta", "beta_one");
    RunToArrival();
    ASSERT_EQ(reached, 1);
    EXPECT_FALSE(ship->get_inWarp());
    for (size_t i = 0; i < ScriptedTransport::Get().Count(); ++i)
        if (ScriptedTransport::Get().At(i).url.find("arrive") != std::string::npos)
            ScriptedTransport::Get().Reply(i, 500, "{}");
    RunFrames(3);
    EXPECT_TRUE(error->get_Entered());
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(captain->location->place, String("beta_one")) << "the travel has ended on the client";
}

TEST_F(MapTravelTest, ANullDestinationEventIsIgnored)
{
    captain->destination = nullptr;
    captain->DestinationChanged();
    captain->destination = At("alpha", "");
    captain->DestinationChanged();
    for (int i = 0; i < 120; ++i)
        Frame();
    EXPECT_TRUE(steps.empty());
    EXPECT_EQ(captain->location->place, String("alpha_one"));
    EXPECT_FALSE(ship->get_inSubspaceTravel());
    EXPECT_EQ(reached, 0);
}

TEST_F(MapTravelTest, ADestinationWhoseSystemIsMissingWarpsWithAWarning)
{
    Travel("gamma", "gamma_one");
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Warning, "The map has no system gamma"));
    RunToArrival();
    EXPECT_EQ(reached, 1);
    EXPECT_EQ(Requests("arrive"), 1u);
}

TEST_F(MapTravelTest, ALocationWithoutAFeatureSetupEndsLocalTravelAfterTheBoundedWait)
{
    withSetup = false;
    Travel("alpha", "alpha_two");
    const double seconds = RunToArrival();
    EXPECT_EQ(reached, 1);
    EXPECT_GE(seconds, MapTravel::kFeatureSetupWaitSeconds);
    EXPECT_FALSE(ship->get_inSubspaceTravel());
    EXPECT_TRUE(UILibraryTests::RecordingLogHandler::Take(ReravUveruv::LogType::Error, "no feature setup"));
    RunFrames(60);
    EXPECT_EQ(reached, 1);
}
}
}
