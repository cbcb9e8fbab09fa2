// The road inside the test process: the player's own engine and services on the game data
// (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against the new
// guest's servers (tests/Shared/game/scenarios/RoadScenario.h) through the player preferences of a
// fresh home. Between frames the test watches the login panel: once loading is complete and the
// intro has played out it takes the picture of the intro's final frame a fixed count of frames
// later, then taps Play through the device's touches until the game is entered, and ends the run
// 120 frames after the entry. The road's calls in order (the HUD's start among them), the console
// lines of sign-in and game entry, that picture, and the HUD's in system mode over the map scene.
//
// One run per process (HeadlessShellRun::StartPlayer); the runs that need several on one home
// (the second run's same calls, the stored and the expired token, the failing scenarios) are
// GameRoadRunTests', on the player executable.

#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/NotificationProtocol.h"
#include "game/core/startup/AutoSignInPanel.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
// The intro lasts 7.5 s: 450 frames of the 60 Hz virtual clock. Its final picture is taken this
// many frames after both it and the loading are over.
constexpr int kIntroFrames = 450;
constexpr int kSettleFrames = 10;
constexpr int kFrameLimit = 3000;
// The HUD's picture is taken this many frames after the game is entered.
constexpr int kHudFrames = 120;
// Play, across the middle of the 180 x 320 point screen.
constexpr float kPlayX = 162, kPlayY = 160;

// What the frames saw.
struct Watch
{
    int loadedFrame = -1;  // the first frame with loading complete
    int pictureFrame = -1; // the intro's final picture
    int enteredFrame = -1; // the first frame without the panel once it was seen
    bool panelSeen = false;
    int taps = 0;
    bool hudShown = false; // at the HUD's picture
};
Watch s_Watch;

void Touch(HeadlessEvent event)
{
    ScenarioEvent touch;
    touch.event = event;
    touch.finger = 1;
    touch.x = kPlayX;
    touch.y = kPlayY;
    UIApplication::sharedApplication()->DeliverScenarioEvent(touch);
}

// The HUD entered on its layer, in system mode.
bool HudShownInSystemMode()
{
    const ScriptRuntime::Ref<Game::UIMgr> manager = Game::UIMgr::get_Instance();
    const ScriptRuntime::Ref<Game::HUD> hud = manager->FindPanel<Game::HUD>();
    return hud && hud->get_Entered() && manager->PanelOnLayer(Game::HUD::kLayer).Get() == hud.Get() && hud->systemModeGroup &&
           hud->systemModeGroup->get_alpha() == 1.0f && hud->mapModeGroup && hud->mapModeGroup->get_alpha() == 0.0f;
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    if (w.enteredFrame >= 0)
    {
        if (frame == w.enteredFrame + kHudFrames)
            w.hudShown = HudShownInSystemMode();
        if (frame > w.enteredFrame + kHudFrames)
            GetPlatformServices().SetQuitFlag(true);
        return;
    }
    const ScriptRuntime::Ref<Game::AutoSignInPanel> panel = ReravUveruv::Object::FindObjectOfType<Game::AutoSignInPanel>();
    if (!panel)
    {
        if (w.panelSeen)
            w.enteredFrame = frame;
        return;
    }
    w.panelSeen = true;
    if (w.loadedFrame < 0 && panel->get_loadingComplete())
    {
        w.loadedFrame = frame;
        w.pictureFrame = std::max(frame, kIntroFrames) + kSettleFrames;
    }
    // Taps of two frames each, once the picture is taken, until the game is entered.
    if (w.pictureFrame < 0 || frame <= w.pictureFrame)
        return;
    const int step = (frame - w.pictureFrame - 1) % 10;
    if (step == 0)
        Touch(kEventTouchBegan), ++w.taps;
    else if (step == 1)
        Touch(kEventTouchEnded);
}

class RoadShellRun : public ::testing::Test
{
protected:
    void SetUp() override
    {
        s_Watch = Watch();
        home = korvotest::MakeTempDir("road-shell-home");
        frames = korvotest::MakeTempDir("road-shell-frames");
        ASSERT_TRUE(road.Valid());
        ASSERT_TRUE(road.WriteOverrides(home + "/Library/Preferences/standard.defaults"));
        shell.StartPlayer(korvotest::ProgramDir() + "Game", home);
        SetPlayerLoopFrameCallback(WatchFrame);
    }
    void TearDown() override { shell.Stop(); }

    RoadDoubles road{"new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles"};
    korvotest::HeadlessShellRun shell;
    std::string home, frames;
};

} // namespace

TEST_F(RoadShellRun, ANewGuestIsSignedInThePictureTakenOnceLoadedAndPlayEntersTheGame)
{
    ASSERT_EQ(shell.Run("", {"--screen", "180x320@1", "--frames", std::to_string(kFrameLimit), "--dump-frames", frames}), 0)
        << shell.Console();
    const std::string console = shell.Console();
    const Watch w = s_Watch;
    ASSERT_GE(w.loadedFrame, 0) << "loading completed\n" << console;
    ASSERT_GE(w.enteredFrame, 0) << "the game was entered after " << w.taps << " taps\n" << console;
    EXPECT_EQ(w.taps, 1) << "the first tap on Play enters the game";
    const size_t signedIn = console.find("AutoSignIn: signed in as player 42");
    const size_t entered = console.find("AutoSignIn: game entered");
    ASSERT_NE(signedIn, std::string::npos) << console;
    ASSERT_NE(entered, std::string::npos) << console;
    EXPECT_LT(signedIn, entered);
    EXPECT_EQ(RoadPaths(road.CallLog()),
              SettleSentTogether(std::vector<std::string>{"game GET /launch-ios.json", "game GET /launch.json", "game GET /config", "game GET /player",
                                        "game GET /commerce/store_layout", std::string("game GET ") + Game::Protocol::Notification::kDetailsPath,
                                        std::string("game GET ") + Game::Protocol::FriendsRequest::kFriendsAndBlockedPath,
                                        "game GET /commerce/adaptive_offer", "game GET /mail/fleet_invite_count", "game GET /tutorials",
                                        std::string("game POST ") + Game::Protocol::Notification::kRegisterDevicePath,
                                        "game GET /commerce/store_layout/hud_special_offer", "accounts POST /users",
                                        std::string("accounts POST ") + Game::Protocol::Notification::kHeartbeatPath + "7/Alpha/42/30",
                                        "accounts GET /users"}));
    EXPECT_TRUE(StartsWithLaunchFetches(road.CallLog())) << ::testing::PrintToString(road.CallLog());

    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.pictureFrame, 180, 320, "tests/game/core/startup/golden", "road_intro_final"))
        << "loaded at frame " << w.loadedFrame << ", picture at " << w.pictureFrame;

    // The HUD over the map scene, in system mode, 120 frames after the game was entered.
    EXPECT_TRUE(w.hudShown);
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.enteredFrame + kHudFrames, 180, 320, "tests/game/core/startup/golden", "road_hud"))
        << "entered at frame " << w.enteredFrame;
}
}
