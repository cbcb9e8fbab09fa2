// The daily screens on the road inside the test process: the player's own engine and services on the
// game data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock, against
// the new guest's servers (tests/Shared/game/scenarios/RoadScenario.h). Once the HUD has settled the
// guest's day is over, so the HUD's daily activities button, tapped through the device's touches,
// opens the screen on a refresh that the game server answers with the day's activities and the
// login calendar; the login entry's button opens the calendar, whose claim reaches the server. Each
// screen's picture matches its golden. The first refresh is refused: the standard error shows over
// the screen, which is closed and opened again. (One run a process: a second one does not load.)

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/DailyRewardsPanel.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/framework/Popups.h"
#include "game/ui/framework/UIMgr.h"
#include "game/ui/hud/HUD.h"

#include "Runtime/Interfaces/IPlatformServices.h"
#include "Runtime/ScriptApi/Object.h"
#include "tests/Shared/GoldenImage.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"
#include "tools/content/StartupPictures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using ScriptRuntime::Ref;
namespace ActivityKey = Game::Protocol::DailyActivityRecord;
namespace RewardsKey = Game::Protocol::DailyRewards;
constexpr int kScreenHeight = 320;
constexpr int kFrameLimit = 3000;
// The HUD's button is tapped this many frames after the game was entered; each screen's picture is
// taken this many frames after it was entered (its list in and laid out, its tweens over).
constexpr int kTapFrames = 120;
constexpr int kPictureFrames = 90;
constexpr int kCalendarDays = 7;
constexpr int kDaysClaimed = 5;

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }
std::string Member(const std::string& key, const std::string& value) { return Quoted(key) + ":" + value; }

std::string ItemReward(const char* symbol, const char* name, int count)
{
    return "{" + Member("type", "2") + "," + Member("symbol", Quoted(symbol)) + "," + Member("name", Quoted(name)) + "," +
           Member("icon", "{" + Member("file", Quoted(StartupPictures::ItemImage(symbol))) + "}") + "," + Member("rarity", "2") + "," +
           Member("quantity", std::to_string(count)) + "}";
}

struct RoadActivity
{
    int id;
    const char* category;
    const char* description;
    const char* status;
    int goal, progress, priority;
};
// The day's activities the refresh brings: the login reward, one task done, two under way.
const RoadActivity kActivities[] = {
    {901, "daily_login", "Daily login reward", "Day 6 is ready", 0, 0, 0},
    {902, "ship", "Win 3 ship battles", "2 of 3 battles won", 3, 2, 20},
    {903, "mission", "Finish 2 away missions", "Done: claim your reward", 2, 2, 10},
    {904, "crew", "Train a crew member", "No training yet", 1, 0, 5},
};

std::string ActivitiesJson()
{
    std::string list;
    for (const RoadActivity& a : kActivities)
        list += std::string(list.empty() ? "" : ",") + "{\"id\":" + std::to_string(a.id) + "," + Member(ActivityKey::kDescription, Quoted(a.description)) +
                "," + Member(ActivityKey::kStatus, Quoted(a.status)) + "," + Member(ActivityKey::kCategory, Quoted(a.category)) + "," +
                Member(ActivityKey::kGoal, std::to_string(a.goal)) + "," + Member(ActivityKey::kProgress, std::to_string(a.progress)) + "," +
                Member(ActivityKey::kSortPriority, std::to_string(a.priority)) + "," + Member(ActivityKey::kLifetime, "\"daily\"") + "," +
                Member(ActivityKey::kRewards, "[" + ItemReward("citation", "Citation", 1) + "]") + "}";
    return "[" + list + "]";
}

std::string CalendarJson(int dayIndex, int dueIn)
{
    const char* const symbols[] = {"training", "citation", "replicator_ration"};
    const char* const names[] = {"Training", "Citation", "Ration"};
    std::string days;
    for (int i = 0; i < kCalendarDays; ++i)
        days += std::string(i ? "," : "") + "{\"id\":" + std::to_string(i + 1) + "," + Member(RewardsKey::kDaySymbol, Quoted("day_" + std::to_string(i + 1))) +
                "," + Member(RewardsKey::kDayVipLevel, i == 6 ? "2" : "0") + "," +
                Member(RewardsKey::kDayRewards, "[" + ItemReward(symbols[i % 3], names[i % 3], i + 1) + "]") + "}";
    return "{" + Member(RewardsKey::kNextRewardIn, std::to_string(dueIn)) + "," + Member(RewardsKey::kDayIndex, std::to_string(dayIndex)) + "," +
           Member(RewardsKey::kDays, "[" + days + "]") + "}";
}

// The captain's day: the activities, a refresh an hour away and the calendar with today's reward due.
std::string RefreshReply()
{
    namespace Key = Game::Protocol::CharacterMember;
    return "{\"action\":\"create\",\"character\":{\"id\":2," + Member(Key::kDailyActivitiesRefresh, "3600") + "," +
           Member(Key::kDailyActivities, ActivitiesJson()) + "," + Member(Key::kDailyRewardsState, CalendarJson(kDaysClaimed, 0)) + "}}";
}
std::string ClaimReply()
{
    namespace Key = Game::Protocol::CharacterMember;
    return "{\"action\":\"create\",\"character\":{\"id\":2," + Member(Key::kDailyRewardsState, CalendarJson(kDaysClaimed + 1, 86400)) + "}}";
}

struct Watch
{
    RoadEntry entry;
    int tapFrame = -1;
    int errorFrame = -1, retapFrame = -1;
    bool refusedUnlocked = false;
    bool refusedOnItsLayer = false; // with the error: the screen still the one on its layer, empty
    int refusedEntries = -1;
    int dailyFrame = -1, dailyPicture = -1;
    int calendarFrame = -1, calendarPicture = -1;
    int claimFrame = -1;
    int endFrame = -1;
    std::map<int, std::string> statuses; // by activity id, at the picture
    int entries = -1;
    int calendarDays = -1;
    bool claimable = false;
    bool unlocked = false;
    std::string error;
};
Watch s_Watch;

// A tap at the middle of the object, in window points (the canvases draw in screen pixels, scale 1).
void TapAt(const Ref<ReravUveruv::Component>& target)
{
    const ReravUveruv::Vector3 middle = target->get_transform()->get_position();
    s_Watch.entry.Tap(middle.x, float(kScreenHeight) - middle.y);
}

void WatchDaily(int frame)
{
    Watch& w = s_Watch;
    const Ref<Game::UIMgr> ui = Game::UIMgr::get_Instance();
    const Ref<Game::DailyActivityPanel> daily = ui->FindPanel<Game::DailyActivityPanel>();
    const Ref<Game::DailyRewardsPanel> calendar = ui->FindPanel<Game::DailyRewardsPanel>();
    if (!daily || !calendar)
    {
        w.error = "no daily screens in the scene";
        return;
    }
    // The refused refresh: the popup over the screen, then both closed and the HUD's button again.
    if (w.errorFrame < 0)
    {
        const Ref<Game::ErrorPanel> error = ui->FindPanel<Game::ErrorPanel>();
        if (error && error->get_Entered())
        {
            w.errorFrame = frame;
            w.refusedUnlocked = !ui->get_IsUILocked();
            w.refusedOnItsLayer = daily->get_Entered() && ui->PanelOnLayer(daily->get_Layer()).Get() == daily.Get();
            w.refusedEntries = int(daily->entries.size());
            error->Close();
            daily->Close();
            w.retapFrame = frame + 30;
        }
        return;
    }
    if (frame == w.retapFrame)
        TapAt(Game::UIMgr::get_Instance()->FindPanel<Game::HUD>()->btnDailyActivities);
    if (frame <= w.retapFrame)
        return;
    if (w.dailyFrame < 0 && daily->get_Entered() && !ui->get_IsUILocked())
        w.dailyFrame = frame, w.dailyPicture = frame + kPictureFrames;
    if (frame == w.dailyPicture)
    {
        w.entries = int(daily->entries.size());
        Ref<Game::DailyActivityPrefab> login;
        for (const Ref<Game::DailyActivityPrefab>& made : daily->entries)
            if (made && made->activity)
            {
                w.statuses[made->activity->id] = made->statusText->get_text().IsNull() ? "" : made->statusText->get_text().ToUTF8();
                if (made->activity->category == Game::DailyActivity::Category::DailyLogin)
                    login = made;
            }
        if (!login)
            w.endFrame = frame; // nothing more to see
        else
            TapAt(login->actionButton);
    }
    if (w.calendarFrame < 0 && calendar->get_Entered())
        w.calendarFrame = frame, w.calendarPicture = frame + kPictureFrames;
    if (frame == w.calendarPicture)
    {
        w.calendarDays = calendar->listContainer->get_childCount();
        w.claimable = calendar->claimButton->get_interactable();
        w.claimFrame = frame + 1;
    }
    if (frame == w.claimFrame)
        TapAt(calendar->claimButton);
    if (w.claimFrame >= 0 && frame == w.claimFrame + 60)
    {
        w.unlocked = !ui->get_IsUILocked();
        w.endFrame = frame;
    }
}

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    const bool entered = w.entry.Step(frame);
    if (!w.error.empty() || frame >= kFrameLimit - 1 || (w.endFrame >= 0 && frame > w.endFrame))
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (!entered)
        return;
    if (frame == w.entry.enteredFrame + kTapFrames)
    {
        const Ref<Game::HUD> hud = Game::UIMgr::get_Instance()->FindPanel<Game::HUD>();
        if (!hud || !hud->btnDailyActivities)
            w.error = "the HUD has no daily activities button";
        else
        {
            // The guest's day is over: the screen asks the server for the new one.
            if (const Ref<Game::Character> captain = Game::Account::get_Captain())
                captain->dailyActivitiesRefresh = Game::Timestamp::FromOffset(0.0f);
            w.tapFrame = frame, TapAt(hud->btnDailyActivities);
        }
    }
    if (w.tapFrame >= 0)
        WatchDaily(frame);
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<std::string> dailyCalls;
    std::string frames;
};

RunResult RunRoad()
{
    s_Watch = Watch();
    RunResult result;
    RoadDoubles road("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    road.game.Route("GET", ActivityKey::kRefreshPath, {GameServerDouble::MakeReply(500, "{}"), GameServerDouble::MakeReply(200, RefreshReply())}, true);
    road.game.Route("POST", RewardsKey::kClaimTodayPath, {GameServerDouble::MakeReply(200, ClaimReply())}, true);
    const RoadPlayerRun run = RunRoadPlayer(road, "daily", WatchFrame, kFrameLimit, true);
    result.status = run.status;
    result.console = run.console;
    result.frames = run.frames;
    result.watch = s_Watch;
    for (const std::string& call : road.CallLog())
        if (call.find("/daily_") != std::string::npos)
            result.dailyCalls.push_back(call.substr(0, call.find('?')));
    return result;
}
} // namespace

TEST(RoadDailyRun, TheHudsButtonOpensTheDayOnTheServersRefreshAndTheLoginEntryOpensTheCalendarWhoseClaimReachesTheServer)
{
    const RunResult run = RunRoad();
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_EQ(w.error, "") << run.console;
    ASSERT_GE(w.tapFrame, 0) << "the game was entered\n" << run.console;
    // The refused refresh.
    ASSERT_GE(w.errorFrame, 0) << "the standard error popup; calls " << ::testing::PrintToString(run.dailyCalls) << "\n" << run.console;
    EXPECT_TRUE(w.refusedUnlocked);
    EXPECT_TRUE(w.refusedOnItsLayer) << "the screen stays where it was opened, under the popup";
    EXPECT_EQ(w.refusedEntries, 0) << "no day's list shown";
    // The answered one.
    ASSERT_GE(w.dailyFrame, 0) << "the daily activities were entered again\n" << run.console;
    const std::string refresh = std::string("game GET ") + ActivityKey::kRefreshPath;
    const std::string claim = std::string("game POST ") + RewardsKey::kClaimTodayPath;
    EXPECT_EQ(std::count(run.dailyCalls.begin(), run.dailyCalls.end(), refresh), 2) << ::testing::PrintToString(run.dailyCalls);
    EXPECT_EQ(w.entries, int(std::size(kActivities)) + 1) << "the day's activities and the monthly card's offer";
    for (const RoadActivity& a : kActivities)
        EXPECT_EQ(w.statuses.count(a.id) ? w.statuses.at(a.id) : "(no entry)", a.status) << a.id;
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.dailyPicture, 180, kScreenHeight, "tests/game/core/startup/golden", "road_daily",
                                                    korvotest::GoldenTolerance{2, 0.001, 64, 16}));
    ASSERT_GE(w.calendarFrame, 0) << "the login entry opened the calendar\n" << run.console;
    EXPECT_EQ(w.calendarDays, kCalendarDays);
    EXPECT_TRUE(w.claimable) << "today's reward is due";
    EXPECT_TRUE(korvotest::DumpedFrameMatchesGolden(run.frames, w.calendarPicture, 180, kScreenHeight, "tests/game/core/startup/golden",
                                                    "road_daily_calendar", korvotest::GoldenTolerance{6, 0.001, 64, 16}))
        << "the faint glow around the stars behind it differs by up to 5 levels from one run to the next";
    EXPECT_EQ(std::count(run.dailyCalls.begin(), run.dailyCalls.end(), claim), 1) << ::testing::PrintToString(run.dailyCalls);
    EXPECT_TRUE(w.unlocked) << "the claim's answer released the UI lock";
}
}
