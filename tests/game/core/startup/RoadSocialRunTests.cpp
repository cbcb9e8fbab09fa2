// The ship selection, friends and inspector screens on the road inside the test process: the
// player's own engine and services on the game data (bin/Game beside this program), on the
// virtual clock, against the "social" servers (tests/Shared/game/scenarios/SocialScenario.h). Once
// the HUD has settled, the HUD's menu button and the menu's ships button open the ship selection,
// which asks the server for its schematics and lays out its cards; it is pictured and closed. The
// menu's friends button then opens the friends screen, which asks for the friends and the friend
// requests; pictured, its first row's inspect button asks for that captain's profile and opens the
// inspector, pictured in turn.

#include "game/core/protocol/FriendsProtocol.h"
#include "game/core/protocol/MailProtocol.h"
#include "game/features/ships/ShipSelectPanel.h"
#include "game/features/social/friends/FriendPanel.h"
#include "game/features/social/friends/PlayerProfilePanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"
#include "game/ui/hud/MenuPanel.h"

#include "ReravUveruv.UI/Button.h"
#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tests/Shared/game/scenarios/SocialScenario.h"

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
// The menu is opened this many frames after the game was entered; each screen is pictured this
// many frames after its list is in (its fades over).
constexpr int kMenuFrames = 90;
constexpr int kPictureFrames = 60;

enum class Step
{
    Entering,
    Ships,
    Friends,
    Inspector,
    Done,
};

struct Watch
{
    RoadEntry entry;
    Step step = Step::Entering;
    int stepFrame = -1;    // when the step's screen was asked for
    int shownFrame = -1;   // when its list was in
    int pictures[3] = {-1, -1, -1};
    int cards = -1;
    int friendRows = -1, requestRows = -1;
    std::string inspectedName;
    std::string error;
};
Watch s_Watch;

Ref<Game::UIMgr> Ui() { return Game::UIMgr::get_Instance(); }

// The HUD's menu button, then the menu's button.
void FromMenu(Ref<ReravUveruv::UI::Button> Game::MenuPanel::*button)
{
    const Ref<Game::HUD> hud = Ui()->FindPanel<Game::HUD>();
    if (!hud || !hud->btnMenu)
    {
        s_Watch.error = "no HUD menu button";
        return;
    }
    hud->btnMenu->Press();
    const Ref<Game::MenuPanel> menu = Ui()->FindPanel<Game::MenuPanel>();
    if (!menu || !menu->get_Entered() || !(menu.Get()->*button))
    {
        s_Watch.error = "the menu did not open";
        return;
    }
    (menu.Get()->*button)->Press();
}

// Whether the step's screen shows its lists.
bool Shown(Step step)
{
    Watch& w = s_Watch;
    if (Ui()->get_IsUILocked())
        return false;
    switch (step)
    {
    case Step::Ships:
        if (const Ref<Game::ShipSelectPanel> ships = Ui()->FindPanel<Game::ShipSelectPanel>(); ships && ships->get_Entered() && ships->usedCount > 0)
            return (w.cards = ships->usedCount), true;
        return false;
    case Step::Friends:
        if (const Ref<Game::FriendPanel> friends = Ui()->FindPanel<Game::FriendPanel>();
            friends && friends->get_Entered() && friends->friendsList->get_childCount() > 0 && friends->requestsList->get_childCount() > 0)
        {
            w.friendRows = friends->friendsList->get_childCount();
            w.requestRows = friends->requestsList->get_childCount();
            return true;
        }
        return false;
    case Step::Inspector:
        if (const Ref<Game::PlayerInspectorPanel> inspector = Ui()->FindPanel<Game::PlayerInspectorPanel>();
            inspector && inspector->get_Entered() && inspector->player && inspector->player->id == SocialScenario::kInspectedId)
            return (w.inspectedName = inspector->captainNameText->get_text().ToUTF8()), true;
        return false;
    default: return false;
    }
}

void Begin(Step step, int frame)
{
    Watch& w = s_Watch;
    w.step = step;
    w.stepFrame = frame;
    w.shownFrame = -1;
    switch (step)
    {
    case Step::Ships: FromMenu(&Game::MenuPanel::btnShips); break;
    case Step::Friends:
        if (const Ref<Game::ShipSelectPanel> ships = Ui()->FindPanel<Game::ShipSelectPanel>())
            ships->closeButton->Press();
        FromMenu(&Game::MenuPanel::btnFriends);
        break;
    case Step::Inspector:
        if (const Ref<Game::FriendPanel> friends = Ui()->FindPanel<Game::FriendPanel>())
            friends->friendsList->GetChild(0)->GetComponent<Game::FriendListItemPrefab>()->inspectButton->Press();
        break;
    default: break;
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
        if (frame == w.entry.enteredFrame + kMenuFrames)
            Begin(Step::Ships, frame);
        return;
    }
    if (w.shownFrame < 0)
    {
        if (Shown(w.step))
            w.shownFrame = frame;
        else if (frame > w.stepFrame + 600)
            w.error = "step " + std::to_string(int(w.step)) + " showed nothing (UI locked: " + std::to_string(Ui()->get_IsUILocked()) + ")";
        return;
    }
    const int index = int(w.step) - int(Step::Ships);
    if (frame == w.shownFrame + kPictureFrames)
        w.pictures[index] = frame;
    else if (frame > w.shownFrame + kPictureFrames + 10)
        Begin(Step(int(w.step) + 1), frame);
}
} // namespace

TEST(RoadSocialRun, TheMenuOpensTheShipsAndTheFriendsAndAFriendsRowTheInspectorEachWithItsListFromTheServer)
{
    s_Watch = Watch();
    RoadDoubles road("social", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    ASSERT_TRUE(road.Valid());
    const RoadPlayerRun run = RunRoadPlayer(road, "social", WatchFrame, kFrameLimit, true);
    ASSERT_NE(run.status, -1) << "the home's preferences were written";
    const int status = run.status;
    const std::string& console = run.console;
    const std::string& frames = run.frames;
    const Watch w = s_Watch;
    ASSERT_EQ(status, 0) << console;
    ASSERT_EQ(w.error, "") << console;
    ASSERT_EQ(w.step, Step::Done) << "stopped at step " << int(w.step) << "\n" << console;
    EXPECT_EQ(w.cards, SocialScenario::kCards) << "the two ships and the schematic's ship";
    EXPECT_EQ(w.friendRows, SocialScenario::kFriends);
    EXPECT_EQ(w.requestRows, 1);
    EXPECT_EQ(w.inspectedName, SocialScenario::kInspectedName);
    const std::vector<std::string> calls = road.CallLog();
    for (const std::string& call : {std::string("game GET ") + SocialScenario::kSchematicListPath,
                                    std::string("game GET ") + Game::Protocol::FriendsRequest::kFriendsPath,
                                    std::string("game GET ") + Game::Protocol::MailRequest::kListPath,
                                    "game GET /player/inspect/" + std::to_string(SocialScenario::kInspectedId)})
        EXPECT_TRUE(std::any_of(calls.begin(), calls.end(), [&](const std::string& made) { return made.substr(0, made.find('?')) == call; }))
            << call << " reached the server\n" << ::testing::PrintToString(calls);
    const char* names[] = {"road_ship_select", "road_friends", "road_player_profile"};
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(frames, w.pictures[i], 180, 320, "tests/game/core/startup/golden", names[i],
                                                        korvotest::GoldenTolerance{2, 0.001, 64, 16}))
            << names[i] << " at frame " << w.pictures[i];
}
}
