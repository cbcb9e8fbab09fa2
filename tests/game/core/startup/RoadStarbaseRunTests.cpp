// The fleet hub and the starbase on the road inside the test process: the player's own engine and
// services on the game data (bin/Game beside this program), on the virtual clock, against the
// "starbase" servers (tests/Shared/game/scenarios/StarbaseScenario.h). Once the HUD has settled,
// the HUD's fleets button opens the hub on the captain's fleet, which asks for its details and
// members; pictured, the hub's starbase button opens the starbase screen, which asks for its status
// and lists the fleet's rooms, pictured in turn.

#include "game/core/protocol/FleetsProtocol.h"
#include "game/core/protocol/StarbaseProtocol.h"
#include "game/features/fleets/FleetHubPanel.h"
#include "game/features/fleets/FleetMemberModule.h"
#include "game/features/starbase/StarbaseScreens.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/framework/VirtualLists.h"
#include "game/ui/hud/HUD.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tests/Shared/game/scenarios/StarbaseScenario.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
constexpr int kFrameLimit = 3000;
// The hub is opened this many frames after the game was entered; each screen is pictured this
// many frames after its data is in (its fades over).
constexpr int kHubFrames = 90;
constexpr int kPictureFrames = 60;

enum class Step
{
    Entering,
    Hub,
    Starbase,
    Done,
};

struct Watch
{
    RoadEntry entry;
    Step step = Step::Entering;
    int stepFrame = -1;  // when the step's screen was asked for
    int shownFrame = -1; // when its data was in
    int pictures[2] = {-1, -1};
    std::string fleetName;
    int memberRows = -1;
    std::vector<std::string> rooms;
    std::string error;
};
Watch s_Watch;

Ref<Game::UIMgr> Ui() { return Game::UIMgr::get_Instance(); }

// Whether the step's screen shows its data.
bool Shown(Step step)
{
    Watch& w = s_Watch;
    if (Ui()->get_IsUILocked())
        return false;
    if (step == Step::Hub)
    {
        const Ref<Game::FleetHubPanel> hub = Ui()->FindPanel<Game::FleetHubPanel>();
        if (!hub || !hub->get_Entered() || !hub->memberModule || hub->memberModule->listParent->get_childCount() == 0)
            return false;
        w.fleetName = hub->fleetName->get_text().ToUTF8();
        w.memberRows = hub->memberModule->listParent->get_childCount();
        return true;
    }
    const Ref<Game::StarbaseMainPanel> starbase = Ui()->FindPanel<Game::StarbaseMainPanel>();
    if (!starbase || !starbase->get_Entered() || !starbase->get_DataLoaded())
        return false;
    const auto rows = starbase->roomsList->GetComponentsInChildren<Game::StarbaseRoom>(false);
    if (!rows || rows->GetLength() == 0)
        return false;
    w.rooms.clear();
    for (size_t i = 0; i < rows->GetLength(); ++i)
        w.rooms.push_back((*rows)[i]->roomNameTxt->get_text().ToUTF8());
    return true;
}

void Begin(Step step, int frame)
{
    Watch& w = s_Watch;
    w.step = step;
    w.stepFrame = frame;
    w.shownFrame = -1;
    if (step == Step::Hub)
    {
        const Ref<Game::HUD> hud = Ui()->FindPanel<Game::HUD>();
        if (!hud || !hud->btnFleets)
            w.error = "no HUD fleets button";
        else
            hud->btnFleets->Press();
    }
    else if (step == Step::Starbase)
    {
        const Ref<Game::FleetHubPanel> hub = Ui()->FindPanel<Game::FleetHubPanel>();
        if (!hub || !hub->starbaseBtn || !hub->starbaseBtn->get_gameObject()->get_activeInHierarchy())
            w.error = "no starbase button on the hub";
        else
            hub->starbaseBtn->Press();
    }
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    const bool entered = w.entry.Step(frame);
    if (!w.error.empty() || frame >= kFrameLimit - 1 || w.step == Step::Done)
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (!entered)
        return;
    if (w.step == Step::Entering)
    {
        if (frame == w.entry.enteredFrame + kHubFrames)
            Begin(Step::Hub, frame);
        return;
    }
    if (w.shownFrame < 0)
    {
        if (Shown(w.step))
            w.shownFrame = frame;
        else if (frame > w.stepFrame + 600)
        {
            const Ref<Game::FleetHubPanel> hub = Ui()->FindPanel<Game::FleetHubPanel>();
            w.error = "step " + std::to_string(int(w.step)) + " showed nothing (UI locked: " + std::to_string(Ui()->get_IsUILocked()) +
                      ", hub entered: " + std::to_string(hub && hub->get_Entered()) + ", fleet view: " +
                      std::to_string(hub && hub->fleetHubActivityContainer && hub->fleetHubActivityContainer->get_activeInHierarchy()) + ", members: " +
                      (hub && hub->memberModule && hub->memberModule->memberCountText ? hub->memberModule->memberCountText->get_text().ToUTF8() : "?") +
                      ", rows: " + std::to_string(hub && hub->memberModule ? hub->memberModule->listParent->get_childCount() : -1) + ")";
        }
        return;
    }
    const int index = int(w.step) - int(Step::Hub);
    if (frame == w.shownFrame + kPictureFrames)
        w.pictures[index] = frame;
    else if (frame > w.shownFrame + kPictureFrames + 10)
        Begin(Step(int(w.step) + 1), frame);
}
} // namespace

TEST(RoadStarbaseRun, TheHudOpensTheFleetHubAndItsStarbaseButtonTheStarbaseEachWithItsDataFromTheServer)
{
    s_Watch = Watch();
    RoadDoubles road("starbase", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    const RoadPlayerRun run = RunRoadPlayer(road, "starbase", WatchFrame, kFrameLimit, true);
    ASSERT_NE(run.status, -1) << "the home's preferences were written";
    const int status = run.status;
    const std::string& console = run.console;
    const std::string& frames = run.frames;
    const Watch w = s_Watch;
    ASSERT_EQ(status, 0) << console;
    ASSERT_EQ(w.error, "") << ::testing::PrintToString(road.CallLog());
    ASSERT_EQ(w.step, Step::Done) << "stopped at step " << int(w.step) << "\n" << console;
    EXPECT_EQ(w.fleetName, StarbaseScenario::kFleetName);
    EXPECT_EQ(w.memberRows, StarbaseScenario::kFleetMembers);
    std::vector<std::string> rooms = w.rooms, expected(std::begin(StarbaseScenario::kRoomNames), std::end(StarbaseScenario::kRoomNames));
    std::sort(rooms.begin(), rooms.end());
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(rooms, expected) << "every room of the fleet's starbase";
    const std::vector<std::string> calls = road.CallLog();
    for (const std::string& call : {"game GET " + std::string(Game::Protocol::FleetRequest::kDetailsPrefix) + std::to_string(StarbaseScenario::kFleetId),
                                    std::string("game GET ") + Game::Protocol::StarbaseRequest::kStatusPath})
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& made) { return made.substr(0, made.find('?')) == call; }))
            << call << " reached the server\n" << ::testing::PrintToString(calls);
    const char* names[] = {"road_fleet_hub", "road_starbase"};
    for (int i = 0; i < 2; ++i)
        EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.pictures[i], 180, 320, "tests/game/core/startup/golden", names[i],
                                                        korvotest::GoldenTolerance{2, 0.001, 64, 16}))
            << names[i] << " at frame " << w.pictures[i];
}
}
