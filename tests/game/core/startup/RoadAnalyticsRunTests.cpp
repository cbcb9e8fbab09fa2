// The analytics heartbeat on the road inside the test process: the player's own engine and services
// on the game data (bin/Game beside this program) through HeadlessShellRun, on the virtual clock,
// against the new guest's servers. The typed events the sign-in tracks wait in the tracker's batch;
// the first heartbeat after the batch's time-out posts them, one element each, to the account
// server's typed path. (One run a process: a second one does not load.)

#include "game/core/player/Account.h"
#include "game/platform/Analytics.h"
#include "game/platform/BatchManager.h"

#include "Runtime/Interfaces/IPlatformServices.h"
#include "tests/Shared/HeadlessShellRun.h"
#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/doubles/AnalyticsServerDouble.h"
#include "tests/Shared/game/scenarios/RoadEntry.h"
#include "tests/Shared/game/scenarios/RoadPlayerRun.h"
#include "tests/Shared/game/scenarios/RoadScenario.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
namespace Analytics = Game::Protocol::Analytics;
constexpr int kFrameLimit = 6000;
constexpr int kTrackedSteps = 3;
constexpr int kTrackFrames = 30; // after the game was entered

bool IsTypedPost(const AccountServiceDouble::Call& call)
{
    return call.method == "POST" && call.path.find(Analytics::kServicePathWord) != std::string::npos;
}

struct Watch
{
    RoadEntry entry;
    const RoadDoubles* road = nullptr;
    // The batch as it first held an event: the frame, the clock's whole seconds, its expiry.
    int firstItemFrame = -1;
    int64_t firstItemSeconds = 0, expires = 0;
    int itemsBeforePost = 0;
    int postFrame = -1;
    int64_t postSeconds = 0;
    int endFrame = -1;
};
Watch s_Watch;

void WatchFrame(int frame, double)
{
    Watch& w = s_Watch;
    const bool entered = w.entry.Step(frame);
    if (frame >= kFrameLimit - 1 || (w.endFrame >= 0 && frame > w.endFrame))
    {
        GetPlatformServices().SetQuitFlag(true);
        return;
    }
    if (w.postFrame < 0)
        for (const AccountServiceDouble::Call& call : w.road->accounts.Calls())
            if (IsTypedPost(call))
            {
                w.postFrame = frame;
                w.postSeconds = Game::BatchClock::UtcSecondsPlus(0.0);
                w.endFrame = frame + 30;
                return;
            }
    if (!Game::AnalyticsTracker::get_Exists() || !Game::AnalyticsTracker::get_Instance()->get_Initialized())
        return;
    if (entered && frame == w.entry.enteredFrame + kTrackFrames)
    {
        const ScriptRuntime::Ref<Game::Account> account = Game::Account::get_Instance();
        for (int step = 0; step < kTrackedSteps; ++step)
            Game::AnalyticsTracker::get_Instance()->TrackEvent(account ? account->playerId : 0,
                                                               Game::TutorialEvent("intro", "tutorial_intro", false, "step_" + std::to_string(step), step),
                                                               false);
    }
    const auto& batch = Game::AnalyticsTracker::get_Instance()->BatchManager().CurrentBatch();
    if (!batch || batch->Count() == 0)
        return;
    if (w.firstItemFrame < 0)
    {
        w.firstItemFrame = frame;
        w.firstItemSeconds = Game::BatchClock::UtcSecondsPlus(0.0);
        w.expires = batch->ExpiresTimestamp();
    }
    w.itemsBeforePost = batch->Count();
}

struct RunResult
{
    int status = -1;
    std::string console;
    Watch watch;
    std::vector<AccountServiceDouble::Call> posts;
};

RunResult RunRoad()
{
    s_Watch = Watch();
    RunResult result;
    RoadDoubles road("new-guest", korvotest::ProgramDir() + "Game/Data/AssetBundles");
    if (!road.Valid())
        return result;
    s_Watch.road = &road;
    const RoadPlayerRun run = RunRoadPlayer(road, "analytics", WatchFrame, kFrameLimit, false);
    result.status = run.status;
    result.console = run.console;
    result.watch = s_Watch;
    result.watch.road = nullptr;
    for (const AccountServiceDouble::Call& call : road.accounts.Calls())
        if (IsTypedPost(call))
            result.posts.push_back(call);
    return result;
}
} // namespace

TEST(RoadAnalyticsRun, TheFirstHeartbeatAfterTheBatchTimedOutPostsItsEventsToTheAccountServer)
{
    const RunResult run = RunRoad();
    const Watch& w = run.watch;
    ASSERT_EQ(run.status, 0) << run.console;
    ASSERT_GE(w.entry.enteredFrame, 0) << "the game was entered\n" << run.console;
    ASSERT_GE(w.firstItemFrame, 0) << "the road tracked a typed event\n" << run.console;
    ASSERT_GE(w.postFrame, 0) << "the batch was posted\n" << run.console;
    // The batch expires once the clock is past its expiry; the heartbeat beats once a second.
    EXPECT_GT(w.postSeconds, w.expires) << "not before the time-out (the events came " << w.expires - w.firstItemSeconds
                                        << " s before it)";
    EXPECT_LE(w.postSeconds, w.expires + 3) << "at the first heartbeat after it";
    ASSERT_EQ(run.posts.size(), 1u) << "one gamer tag, one batch";
    EXPECT_GE(w.itemsBeforePost, kTrackedSteps);
    EXPECT_EQ(AnalyticsServerDouble::ElementCount(run.posts[0].body), w.itemsBeforePost) << run.posts[0].body;
}
}
