// The voyage on the road inside the test process: the player's own engine and services on the game
// data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against the
// "voyage" servers (tests/Shared/game/scenarios/RoadScenario.h), whose player fixture carries a
// voyage under way. The new guest signs in and Play is tapped through the device's touches; once
// the HUD has settled the test opens the sector map's overlay as the map does, and taps its voyage
// button through the device's touches. The button shows the running voyage and opens the
// running-voyage screen, which fetches the whole log from the scripted voyage routes and lays it
// out; its picture once the entry is over matches its golden.

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/map/Map.h"
#include "game/features/voyages/VoyageBtn.h"
#include "game/features/voyages/VoyageDetailsPanel.h"
#include "game/features/voyages/VoyageService.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/VoyageProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
constexpr int kScreenHeight = 320;
constexpr int kFrameLimit = 3000;
// The overlay opens this many frames after the game was entered; its button is tapped later.
constexpr int kOverlayFrames = 60;
constexpr int kTapFrames = 120;
// The screen's picture, this many frames after it was entered (the log is in and laid out).
constexpr int kPictureFrames = 180;
constexpr int kAfterPictureFrames = 10;

struct Watch
{
    RoadEntry entry;
    int overlayFrame = -1;
    int tapFrame = -1;
    int buttonState = -1; // the overlay button's look when tapped
    std::string tapped;   // where, and whether the button showed
    int detailsFrame = -1;
    int pictureFrame = -1;
    int loggedEntries = -1; // the screen's log list at the picture
    bool unlocked = false;  // the UI lock released by then
    std::string hpText;
    std::string error;
};
Watch s_Watch;

Ref<Game::SectorMapUIPanel> Overlay()
{
    return Game::UIMgr::get_Instance()->FindPanel<Game::SectorMapUIPanel>();
}

void OpenOverlay()
{
    const Ref<Game::SectorMapUIPanel> overlay = Overlay();
    if (!overlay || !overlay->voyageBtn)
    {
        s_Watch.error = "the overlay holds no voyage button";
        return;
    }
    Game::UIMgr::get_Instance()->GotoPanel<Game::SectorMapUIPanel>();
}

// The button's middle in window points (the overlay canvas draws in screen pixels, scale 1).
void TapVoyageButton()
{
    const Ref<Game::SectorMapUIPanel> overlay = Overlay();
    s_Watch.buttonState = overlay->voyageBtn->hudState;
    const ReravUveruv::Vector3 middle = overlay->voyageButton->get_transform()->get_position();
    s_Watch.tapped = "(" + std::to_string(middle.x) + ", " + std::to_string(middle.y) + "), shown " +
                     std::to_string(overlay->voyageButton->get_gameObject()->get_activeInHierarchy()) + ", overlay entered " +
                     std::to_string(overlay->get_Entered());
    s_Watch.entry.Tap(middle.x, float(kScreenHeight) - middle.y);
}

void WatchDetails(int frame)
{
    Watch& w = s_Watch;
    const Ref<Game::VoyageDetailsPanel> details = Game::VoyageDetailsPanel::Find();
    if (w.detailsFrame < 0)
    {
        if (details && details->get_Entered())
            w.detailsFrame = frame, w.pictureFrame = frame + kPictureFrames;
        return;
    }
    if (frame == w.pictureFrame)
    {
        w.loggedEntries = details && details->LogList ? details->LogList->ItemCount() : -1;
        w.unlocked = !Game::UIMgr::get_Instance()->get_IsUILocked();
        w.hpText = details && details->HpText ? details->HpText->get_text().ToUTF8() : std::string();
    }
    if (frame > w.pictureFrame + kAfterPictureFrames)
        GetPlatformServices().SetQuitFlag(true);
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    const bool entered = w.entry.Step(frame);
    if (!w.error.empty() || frame >= kFrameLimit - 1)
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (!entered)
        return;
    if (frame == w.entry.enteredFrame + kOverlayFrames)
        w.overlayFrame = frame, OpenOverlay();
    if (frame == w.entry.enteredFrame + kTapFrames && w.error.empty())
        w.tapFrame = frame, TapVoyageButton();
    if (w.tapFrame >= 0)
        WatchDetails(frame);
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<std::string> voyageCalls;
    std::string frames;
};

RunResult RunRoad()
{
    s_Watch = Watch();
    RunResult result;
    RoadDoubles road("voyage", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    const RoadPlayerRun run = RunRoadPlayer(road, "voyage", WatchFrame, kFrameLimit, true);
    result.status = run.status;
    result.console = run.console;
    result.frames = run.frames;
    result.watch = s_Watch;
    for (const std::string& call : road.CallLog())
        if (call.find("/voyage/") != std::string::npos)
            result.voyageCalls.push_back(call.substr(0, call.find('?')));
    return result;
}
} // namespace

TEST(RoadVoyageRun, TheOverlaysVoyageButtonOpensTheRunningVoyageScreenOnTheScriptedLogAndItsPictureMatchesTheGolden)
{
    const RunResult run = RunRoad();
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_EQ(w.error, "") << run.console;
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << run.console;
    ASSERT_GE(w.tapFrame, 0) << run.console;
    EXPECT_EQ(w.buttonState, Game::VoyageBtn::HudRunning) << "the button shows the voyage under way";
    ASSERT_GE(w.detailsFrame, 0) << "the running-voyage screen was entered; the button tapped at " << w.tapped << "\n" << run.console;
    EXPECT_EQ(w.loggedEntries, kRoadVoyageEntries) << "the whole log in the screen's list";
    EXPECT_TRUE(w.unlocked) << "the log's answer released the UI lock";
    EXPECT_NE(w.hpText.find("620"), std::string::npos) << w.hpText;
    const std::string refresh = std::string("game POST ") + Game::Protocol::VoyageRequest::kRefreshPath;
    EXPECT_GE(std::count(run.voyageCalls.begin(), run.voyageCalls.end(), refresh), 1) << "the log was fetched";
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.pictureFrame, 180, kScreenHeight, "tests/game/core/startup/golden",
                                                    "road_voyage_details", korvotest::GoldenTolerance{2, 0.001, 64, 16}))
        << "the screen was entered at frame " << w.detailsFrame;
}
}
