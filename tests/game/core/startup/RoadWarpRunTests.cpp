// The warp on the road inside the test process: the player's own engine and services on the game
// data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against the
// "warp" servers (tests/Shared/game/scenarios/RoadScenario.h), whose player fixture carries a sector
// of two systems with the captain at the first. The new guest signs in and Play is tapped through
// the device's touches; once the HUD has settled the test plays the debug console: it gives the
// player's sector map its camera rig, ship marker and star prefab (built in code: the player's map
// scene holds none yet), opens it (its picture, once the fades are over, against its golden) and
// asks the game server to navigate to the place in the other system. The server's answer sets the
// captain's destination, the map warps there, loading the destination's location scene from the
// content's bundle, docks the player's ship at its slot and reports the arrival: the destination is
// reached once, with one navigate and one arrival request in the call log.

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/core/startup/GameInit.h"
#include "game/features/map/FeatureSetup.h"
#include "game/features/map/Map.h"
#include "game/features/map/SectorMap.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsPanels.h"
#include "game/ui/framework/Popups.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "ReravUveruv.UI/Graphic.h"
#include "Runtime/ScriptApi/MeshFilter.h"
#include "Runtime/ScriptApi/Renderer.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/map/SectorMapRig.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tests/Shared/game/ships/CodeBuiltShip.h"
#include "tools/content/StartupContent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
using ScriptRuntime::String;
constexpr int kFrameLimit = 6000;
// The map is put in place this many frames after the game was entered, the travel asked for
// thirty frames later.
constexpr int kMapFrames = 60;
constexpr int kAskFrames = 160;
// The open map's picture, this many frames after it was opened (its fades are over).
constexpr int kPictureFrames = 80;
// The run ends this many frames after the destination was reached.
constexpr int kAfterReachedFrames = 30;

struct Watch
{
    RoadEntry entry;
    int mapFrame = -1;
    int askFrame = -1;
    int reachedFrame = -1; // the destination was reached
    float markerX = 0;     // the ship marker at the end, gliding to the other system
    int stars = -1;        // the map's stars once in place
    int pictureFrame = -1;
    int reached = 0;
    bool navigateFailed = false;
    std::string mapBundleAtEnd; // the location scene's bundle loaded last
    bool dockedAtEnd = false;   // the ship at the first slot of the loaded location's setup, out of warp
    std::string locationAtEnd;
    std::string error;
};
Watch s_Watch;
int s_Frame = 0;
GameTests::SectorMapRig s_Map;
GameTests::StarPrefab s_Star;

// The map's part of the road: the player's sector map (the UI scene's, with its travel) gets its
// camera rig, ship marker and star prefab, and builds its stars from the captain's map.
void PutTheMapInPlace()
{
    const Ref<Game::SectorMapPanel> map = Game::SectorMapPanel::get_instance();
    if (!map)
    {
        s_Watch.error = "the player has no sector map";
        return;
    }
    s_Map.map = map;
    // Stars and routes drawn as small boxes in the interface's default material.
    s_Star = GameTests::StarPrefab::Make();
    const Ref<ReravUveruv::Material> material = ReravUveruv::UI::Graphic::get_defaultGraphicMaterial();
    const auto shape = [&](const Ref<ReravUveruv::GameObject>& object, float half) {
        const Ref<ReravUveruv::Mesh> box = GameTests::CodeBuiltShip::Box(half);
        if (!object->GetComponent<ReravUveruv::MeshFilter>())
            object->AddComponent<ReravUveruv::MeshFilter>();
        object->GetComponent<ReravUveruv::MeshFilter>()->set_sharedMesh(box);
        Ref<ReravUveruv::MeshRenderer> renderer = object->GetComponent<ReravUveruv::MeshRenderer>();
        if (!renderer)
            renderer = object->AddComponent<ReravUveruv::MeshRenderer>();
        renderer->set_sharedMaterial(material);
    };
    const Ref<Game::SectorMapStar> marker = s_Star.root->GetComponent<Game::SectorMapStar>();
    shape(marker->starRenderer->get_gameObject(), 3.0f);
    marker->activeMaterial = marker->inactiveMaterial = material;
    shape(s_Star.route, 0.5f);
    s_Star.route->get_transform()->set_localScale(ReravUveruv::Vector3(1, 1, 0.1f));
    map->starPrefab = s_Star.root;
    // The UI scene keeps the map under its canvas; its stars stand on the world's plane, as in the
    // map scene.
    map->get_transform()->SetParent(nullptr, false);
    map->get_transform()->set_localPosition(ReravUveruv::Vector3::zero());
    map->get_transform()->set_localScale(ReravUveruv::Vector3(1, 1, 1));
    s_Map.rig = ReravUveruv::GameObject::New(String("MapRig"));
    const Ref<ReravUveruv::GameObject> pivot = ReravUveruv::GameObject::New(String("MapPivot"));
    pivot->get_transform()->SetParent(s_Map.rig->get_transform(), false);
    const Ref<ReravUveruv::GameObject> eye = ReravUveruv::GameObject::New(String("MapCamera"));
    eye->get_transform()->SetParent(pivot->get_transform(), false);
    s_Map.camera = eye->AddComponent<ReravUveruv::Camera>();
    s_Map.camera->set_clearFlags(ReravUveruv::CameraClearFlags::SolidColor);
    s_Map.camera->set_backgroundColor(ReravUveruv::Color(0.02f, 0.03f, 0.08f, 1));
    eye->get_transform()->set_localPosition(Game::SectorMapSettings::kCameraLocalPosition);
    eye->get_transform()->LookAt(pivot->get_transform()->get_position());
    map->mapCamera = s_Map.camera;
    map->inputController = Game::MapCameraInputController::Create(s_Map.camera, s_Map.rig->get_transform(),
                                                                  ReravUveruv::Plane(ReravUveruv::Vector3(0, 0, -1), ReravUveruv::Vector3::zero()),
                                                                  map->zoomLimits.x, map->zoomLimits.y);
    map->shipMarker = ReravUveruv::GameObject::New(String("Ship marker"))->get_transform();
    map->UpdateNavMap();
    map->CalculateSectorBounds();
    const Ref<Game::Character> captain = Game::Account::get_Captain();
    map->SetNode(captain ? captain->location : nullptr);
    s_Watch.stars = map->starRoot ? map->starRoot->get_transform()->get_childCount() : -1;
    // Opened as the HUD's map button opens it, the camera on as the map's rendering mode has it.
    map->set_open(true);
    map->ToggleChildren(true);
    map->InitZoom(20, 10, 0.25f); // between the two, near enough for their routes
    s_Map.camera->set_enabled(true);
    map->add_DestinationReached(ScriptRuntime::Delegate<void()>::From([] {
        if (s_Watch.reached++ == 0)
            s_Watch.reachedFrame = s_Frame;
    }));
}

void AskForTravel()
{
    Game::MissionMessages::NavigateToPlace(String(kWarpTo), nullptr, Game::ResponseCallback::From([](Ref<Game::NetMsgResponse>) {
                                               s_Watch.navigateFailed = true;
                                           }));
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    s_Frame = frame;
    const bool entered = w.entry.Step(frame);
    if (!w.error.empty() || w.navigateFailed || frame >= kFrameLimit - 1)
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (!entered)
        return;
    if (frame == w.entry.enteredFrame + kMapFrames)
        w.mapFrame = frame, PutTheMapInPlace();
    if (frame == w.entry.enteredFrame + kMapFrames + kPictureFrames)
        w.pictureFrame = frame;
    if (frame == w.entry.enteredFrame + kAskFrames)
        w.askFrame = frame, AskForTravel();
    if (w.reachedFrame >= 0 && frame > w.reachedFrame + kAfterReachedFrames)
    {
        const Ref<Game::Character> captain = Game::Account::get_Captain();
        w.locationAtEnd = captain && captain->location ? captain->location->place.ToUTF8() : std::string();
        if (Game::GameInit::get_exists())
            w.mapBundleAtEnd = Game::GameInit::get_instance()->currentMapBundle.ToUTF8();
        const Ref<Game::FeatureSetup> setup = Game::FeatureSetup::get_currentSetup();
        const Ref<Game::SpaceShip> ship = Game::SpaceShip::get_exists() ? Game::SpaceShip::get_instance() : nullptr;
        w.dockedAtEnd = setup && !setup->slots.empty() && ship && ship->get_model() && !ship->get_inWarp() &&
                        ship->get_shipParent() == setup->slots.front().transform;
        w.markerX = s_Map.map->shipMarker->get_position().x;
        GetPlatformServices().SetQuitFlag(true);
    }
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<std::string> travelCalls;
    std::string frames; // the dumped frames' folder
};

RunResult RunRoad()
{
    s_Watch = Watch();
    RunResult result;
    RoadDoubles road("warp", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    const std::string home = korvotest::MakeTempDir("road-warp-home");
    if (!road.WriteOverrides(home + "/Library/Preferences/standard.defaults"))
        return result;
    korvotest::HeadlessShellRun shell;
    shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
    SetPlayerLoopFrameCallback(WatchFrame);
    result.frames = korvotest::MakeTempDir("road-warp-frames");
    result.status = shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit), "--dump-frames", result.frames});
    result.console = shell.Console();
    s_Map = {};
    s_Star = {};
    shell.Stop();
    result.watch = s_Watch;
    for (const std::string& call : road.CallLog())
        if (call.find("/location/") != std::string::npos)
            result.travelCalls.push_back(call.substr(0, call.find('?')) +
                                         (call.find(std::string("place=") + kWarpTo) != std::string::npos ? " " + std::string(kWarpTo) : ""));
    return result;
}
} // namespace

TEST(RoadWarpRun, TheNavigateAnswerForAPlaceInAnotherSystemWarpsThereAndTheArrivalIsReportedOnceThroughToReached)
{
    const RunResult run = RunRoad();
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_EQ(w.error, "") << run.console;
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << run.console;
    ASSERT_GE(w.askFrame, 0) << run.console;
    EXPECT_EQ(w.stars, 2) << "the sector's two systems on the map";
    // The faint glow around the stars differs by up to 5 levels from one run to the next (not yet
    // explained; see the road daily run too).
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.pictureFrame, 180, 320, "tests/game/core/startup/golden", "road_sector_map",
                                                    korvotest::GoldenTolerance{6, 0.005, 64, 16}))
        << "the map opened at frame " << w.mapFrame;
    EXPECT_FALSE(w.navigateFailed) << run.console;
    ASSERT_GE(w.reachedFrame, 0) << "the destination was reached\n" << run.console;
    EXPECT_EQ(w.reached, 1);
    EXPECT_GT(w.markerX, 0.0f) << "the ship marker glides towards the other system (40, 20)";
    EXPECT_EQ(w.mapBundleAtEnd, kStartupLocations[1].bundle) << "the destination's location scene, from the content";
    EXPECT_TRUE(w.dockedAtEnd) << "the ship docked at the new location's slot, out of warp";
    EXPECT_EQ(w.locationAtEnd, kWarpTo);
    // The sign-in's players at the location, then the warp's two.
    EXPECT_EQ(run.travelCalls, (std::vector<std::string>{LocationPlayersCall(), std::string("game GET /location/navigate ") + kWarpTo,
                                                         std::string("game GET /location/arrive ") + kWarpTo}))
        << run.console;
}
}
