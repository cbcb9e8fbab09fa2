// The event screens on the road inside the test process: the player's own engine and services on
// the game data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock,
// against the "events" servers (or, built with KORVO_ROAD_EVENTS_INTRO, the "events-intro" ones;
// tests/Shared/game/scenarios/EventsScenario.h). The new guest signs in and Play is tapped through
// the device's touches; once the HUD has settled, its event button shows the captain's event
// (label, icon, marker) and is tapped through the touches. The running event, never opened, asks
// the double to open it and enters the events panel on its answer; the event about to begin enters
// the intro, which tells the double it was seen. The picture of the screen once entered, and of the
// HUD before the tap on the running event, match their goldens.

#include "game/core/player/Character.h"
#include "game/features/events/EventsPanels.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Platform/UIKit/UIApplication.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "ReravUveruv.UI/Button.h"
#include "ReravUveruv.UI/Text.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/EventsScenario.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include "game/core/protocol/StartupProtocol.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
#ifdef KORVO_ROAD_EVENTS_INTRO
constexpr bool kIntro = true;
using Screen = Game::EventsIntroPanel;
#else
constexpr bool kIntro = false;
using Screen = Game::EventsPanel;
#endif
constexpr int kScreenHeight = 320;
constexpr int kFrameLimit = 3000;
// The HUD's picture, then the tap on its event button, this many frames after the game was entered.
constexpr int kHudFrames = 120;
constexpr int kTapFrames = 124;
// The screen's picture, this many frames after it was entered.
constexpr int kPictureFrames = 60;

struct Watch
{
    RoadEntry entry;
    int hudFrame = -1;
    int tapFrame = -1;
    std::string label;     // the button's label at the HUD's picture
    bool marker = false;   // and its unclaimed-rewards marker
    std::string tapped;
    int screenFrame = -1;
    int pictureFrame = -1;
    int shownEventId = -1; // the screen's event at the picture
    std::string title;     // its header's title
    bool unlocked = false;
    std::string error;
};
Watch s_Watch;

void WatchHud(int frame)
{
    Watch& w = s_Watch;
    const Ref<Game::HUD> hud = Game::UIMgr::get_Instance()->FindPanel<Game::HUD>();
    if (!hud || !hud->eventsBtn || !hud->eventsBtn->label)
    {
        w.error = "the HUD holds no event button with its label";
        return;
    }
    const Ref<Game::EventHUDBtn> button = hud->eventsBtn;
    if (frame == w.hudFrame)
    {
        w.label = button->label->get_text().ToUTF8();
        w.marker = button->unclaimedMarker && button->unclaimedMarker->get_activeInHierarchy();
    }
    if (frame == w.tapFrame)
    {
        // The button's middle in window points (the HUD's canvas draws in screen pixels, scale 1).
        const ReravUveruv::Vector3 middle = button->get_transform()->get_position();
        w.tapped = "(" + std::to_string(middle.x) + ", " + std::to_string(middle.y) + ")";
        w.entry.Tap(middle.x, float(kScreenHeight) - middle.y);
    }
}

void WatchScreen(int frame)
{
    Watch& w = s_Watch;
    const Ref<Screen> screen = Game::UIMgr::get_Instance()->FindPanel<Screen>();
    if (w.screenFrame < 0)
    {
        if (screen && screen->get_Entered())
            w.screenFrame = frame, w.pictureFrame = frame + kPictureFrames;
        return;
    }
    if (frame == w.pictureFrame)
    {
        w.shownEventId = screen->gameEvent ? screen->gameEvent->id : -1;
        const Ref<Game::EventsPanelHeader> header = screen->get_Header();
        w.title = header && header->titleText ? header->titleText->get_text().ToUTF8() : std::string();
        w.unlocked = !Game::UIMgr::get_Instance()->get_IsUILocked();
    }
    if (frame > w.pictureFrame + 5)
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
    w.hudFrame = w.entry.enteredFrame + kHudFrames;
    w.tapFrame = w.entry.enteredFrame + kTapFrames;
    if (frame <= w.tapFrame)
        WatchHud(frame);
    else
        WatchScreen(frame);
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<std::string> eventCalls;
    std::string frames;
};

RunResult RunRoad()
{
    s_Watch = Watch();
    RunResult result;
    RoadDoubles road(kIntro ? "events-intro" : "events", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    const RoadPlayerRun run = RunRoadPlayer(road, "events", WatchFrame, kFrameLimit, true);
    result.status = run.status;
    result.console = run.console;
    result.frames = run.frames;
    result.watch = s_Watch;
    for (const std::string& call : road.CallLog())
        if (call.find("/events/") != std::string::npos)
            result.eventCalls.push_back(call.substr(0, call.find('?')));
    return result;
}
} // namespace

TEST(RoadEventsRun, TheHudsEventButtonShowsTheEventAndOpensItsScreenOnTheDoublesDataAndBothPicturesMatchTheirGoldens)
{
    const RunResult run = RunRoad();
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_EQ(w.error, "") << run.console;
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << run.console;
    // Before the start the button counts down; while the event runs with a reward to claim, it
    // asks for the claim and shows its marker.
    if (kIntro)
        EXPECT_EQ(w.label.rfind("Begins in ", 0), 0u) << w.label;
    else
        EXPECT_EQ(w.label, "Claim rewards!");
    EXPECT_EQ(w.marker, !kIntro);
    std::string calls;
    for (const std::string& call : run.eventCalls)
        calls += call + "\n";
    ASSERT_GE(w.screenFrame, 0) << "the screen was entered; the button tapped at " << w.tapped << ", the event calls:\n" << calls << run.console;
    EXPECT_EQ(w.shownEventId, EventsScenario::kEventId);
    EXPECT_EQ(w.title, EventsScenario::kRunningEventName);
    EXPECT_TRUE(w.unlocked) << "the open request's answer released the UI lock";
    // Both ways in tell the double the event was opened, once.
    const std::string open = std::string("game POST ") + Game::Protocol::Startup::kOpenEventPath;
    EXPECT_EQ(std::count(run.eventCalls.begin(), run.eventCalls.end(), open), 1);
    const korvotest::GoldenTolerance tolerance{2, 0.001, 64, 16};
    if (!kIntro)
        EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.hudFrame, 180, kScreenHeight, "tests/game/core/startup/golden",
                                                        "road_hud_event", tolerance));
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.pictureFrame, 180, kScreenHeight, "tests/game/core/startup/golden",
                                                    kIntro ? "road_events_intro" : "road_events_panel", tolerance))
        << "the screen was entered at frame " << w.screenFrame;
}
}
