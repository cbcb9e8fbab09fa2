// The native Game Center platform over the local GameKit: sign-in and players, achievements,
// scores and leaderboards, the bindings of GameCenterPlatform and GcLeaderboard, and what reaches
// script code and in which order. Completions come from the kit's delivery thread.

#include "tests/External/GameKit/GameCenterTestSupport.h"

#include "External/GameKit/GcAchievement.h"
#include "External/GameKit/GcLeaderboard.h"
#include "External/GameKit/GcLocalUser.h"
#include "Runtime/Export/GameCenter/GameCenterInternalCalls.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/ScriptApi/Screen.h"
#include "Runtime/Scripting/ScriptingObjectWrapper.h"
#include "tests/Shared/ConsoleCapture.h"

#include "Platform/ScriptRuntime/ScriptingException.h"
#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <gtest/gtest.h>

namespace GameCenterTests
{
namespace
{
using Strings = std::vector<std::string>;
using ReravUveruv::Texture2D;

Ref<StringArray> IDs(std::initializer_list<const char*> ids)
{
    Ref<StringArray> array = ScriptRuntime::NewArray<String>(ids.size());
    size_t i = 0;
    for (const char* id : ids)
        (*array)[i++] = String(id);
    return array;
}

ScriptingObject* NoObject() { return nullptr; }

::GameCenter::GcLeaderboard* NativeOf(const Ref<GcLeaderboard>& query)
{
    return static_cast<::GameCenter::GcLeaderboard*>(query->m_InternalLeaderboard);
}

// [SECTION] Sign-in and players
TEST_F(GameCenterTest, ASignedInPlayerIsAnsweredAtOnceAndAFirstSignInQueuesOneNotice)
{
    GKHeadless::SetHeld(true); // held, so the check below cannot race the kit's thread
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Authenticate();
    EXPECT_TRUE(Calls().empty()); // the handler runs on the kit's thread
    GKHeadless::SetHeld(false);
    GKHeadless::ReleaseAll();
    Settle();
    EXPECT_EQ(Calls(), Strings{"queued AuthenticateCallbackWrapper(1)"}); // after the photo
    EXPECT_EQ(DrainFrames(), 1);

    ClearCalls();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Authenticate();
    EXPECT_EQ(Calls(), Strings{"AuthenticateCallbackWrapper(1)"}); // before the call returns
    EXPECT_EQ(::GameCenter::QueuedCallbackCount(), 0u);
}

TEST_F(GameCenterTest, TheSignInViewIsPresentedWithFocusOffAndItsCompletionRestoresFocus)
{
    GKHeadless::SetLocalPlayer("G:1", "Ada", true, GKHeadless::kNeedsSignInView);
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_Authenticate();
    Settle();
    EXPECT_NE(dynamic_cast<GKSignInViewController*>(root->presentedViewController), nullptr);
    EXPECT_EQ(FocusChanges(), std::vector<bool>{false});
    EXPECT_TRUE(::GameCenter::HasEnteredDialog());
    EXPECT_EQ(::GameCenter::QueuedCallbackCount(), 0u);

    GKHeadless::FinishSignInView(true);
    Settle();
    EXPECT_EQ(root->presentedViewController, nullptr);
    EXPECT_EQ(FocusChanges(), (std::vector<bool>{false, true}));
    EXPECT_EQ(CallsStartingWith("queued"), Strings{"queued AuthenticateCallbackWrapper(1)"});
    EXPECT_EQ(DrainFrames(), 1);
    Ref<LocalUser> user = Social::get_localUser();
    EXPECT_TRUE(user->get_authenticated());
    EXPECT_TRUE(user->get_underage());
    EXPECT_EQ(user->get_id().ToUTF8(), "G:1");
}

TEST_F(GameCenterTest, EmptyFriendListsAndAnEmptyUsersLoadGiveOnlyTheirNotices)
{
    SignIn();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadFriends();
    Settle();
    EXPECT_EQ(Calls(), (Strings{"ClearFriends(0)", "queued TriggerFriendsCallbackWrapper(1)"}));

    ClearCalls();
    GKHeadless::SetSelectorAvailable("loadFriendPlayersWithCompletionHandler:", false); // the older id form
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadFriends();
    Settle();
    EXPECT_EQ(Calls(), Strings{"queued TriggerFriendsCallbackWrapper(1)"});

    ClearCalls();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadUsers(IDs({}).Get());
    Settle();
    EXPECT_EQ(Calls(), Strings{"queued TriggerUsersCallbackWrapper"});
}

TEST_F(GameCenterTest, ThreePlayersAreSetInListOrderAndNotifyAfterTheLastPhoto)
{
    SignIn();
    for (const char* id : {"p1", "p2", "p3"})
        GKHeadless::AddPlayer(id, std::string("alias ") + id, PhotoPNG(8, 8), 8, 8);
    GKHeadless::AddFriend("p2");
    GKHeadless::SetHeld(true);
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadUsers(IDs({"p1", "p2", "p3"}).Get());
    ASSERT_TRUE(GKHeadless::Release("players"));
    Settle();
    ASSERT_TRUE(GKHeadless::Release("friends")); // the friends decide each player's flag
    Settle();
    EXPECT_EQ(Calls(), (Strings{"ClearUsers(3)", "SetUser(0)", "SetUser(1)", "SetUser(2)"}));
    for (const char* photo : {"photo:p3", "photo:p1", "photo:p2"})
    {
        ASSERT_TRUE(GKHeadless::Release(photo));
        Settle();
    }
    EXPECT_EQ(Calls(), (Strings{"ClearUsers(3)", "SetUser(0)", "SetUser(1)", "SetUser(2)", "SetUserImage(2)",
                                "SetUserImage(0)", "SetUserImage(1)", "queued TriggerUsersCallbackWrapper"}));

    Ref<ProfileArray> users;
    ReravUveruv::Social::LoadUsers(IDs({}), KorvoAction<Ref<ProfileArray>>::From([&](Ref<ProfileArray> got) { users = got; }));
    GKHeadless::ReleaseAll();
    Settle();
    while (::GameCenter::QueuedCallbackCount() > 0)
        Frame();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->GetLength(), 3u);
    EXPECT_EQ((*users)[1]->get_userName().ToUTF8(), "alias p2");
    EXPECT_TRUE((*users)[1]->get_isFriend());
    EXPECT_FALSE((*users)[0]->get_isFriend());
    EXPECT_EQ((*users)[2]->get_image()->get_width(), 8);
}

TEST_F(GameCenterTest, OverlappingPlayerLoadsCountTheirOwnPhotos)
{
    SignIn();
    GKHeadless::AddPlayer("p1", "one", PhotoPNG(2, 2), 2, 2);
    GKHeadless::AddPlayer("p2", "two", PhotoPNG(2, 2), 2, 2);
    GKHeadless::AddFriend("p1");
    GKHeadless::AddFriend("p2");
    GKHeadless::SetHeld(true);
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadFriends();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadUsers(IDs({"p1"}).Get());
    GKHeadless::Release("friends");
    GKHeadless::Release("players");
    Settle();
    GKHeadless::Release("friends"); // the users load's friends
    Settle();
    // The users load's one photo must not finish the friends load, which waits for two.
    GKHeadless::Release("photo:p1");
    GKHeadless::Release("photo:p1");
    Settle();
    EXPECT_EQ(CallsStartingWith("queued"), Strings{"queued TriggerUsersCallbackWrapper"});
    GKHeadless::Release("photo:p2");
    Settle();
    EXPECT_EQ(CallsStartingWith("queued"),
              (Strings{"queued TriggerUsersCallbackWrapper", "queued TriggerFriendsCallbackWrapper(1)"}));
}

TEST_F(GameCenterTest, NoticesOfOneFrameComeOutOnePerFrameInOrder)
{
    SignIn();
    Strings order;
    GameCenterPlatform::ResetAllAchievements(KorvoAction<bool>::From([&](bool) { order.push_back("reset"); }));
    Settle();
    Social::ReportScore(10, String("board"), KorvoAction<bool>::From([&](bool) { order.push_back("score"); }));
    Settle();
    Social::LoadUsers(IDs({}), KorvoAction<Ref<ProfileArray>>::From([&](Ref<ProfileArray>) {
        order.push_back("users");
        ScriptRuntime::ThrowCorlibException("InvalidOperationException", "thrown by the game");
    }));
    Settle();
    ASSERT_EQ(::GameCenter::QueuedCallbackCount(), 3u);
    for (size_t frame = 1; frame <= 3; ++frame)
    {
        EXPECT_NO_THROW(Frame()); // the users callback's exception stays in its invocation
        EXPECT_EQ(order.size(), frame);
    }
    EXPECT_EQ(order, (Strings{"reset", "score", "users"})); // users: -1000, called without an argument
}

// [SECTION] Achievements
TEST_F(GameCenterTest, ProgressIsReportedOnlyWhenItRaisesTheCachedValue)
{
    SignIn();
    GKHeadless::SetAchievement("a60", 60, false, 1000);
    GKHeadless::SetAchievement("a100", 100, false, 1000);
    Ref<AchievementArray> loaded;
    Social::LoadAchievements(KorvoAction<Ref<AchievementArray>>::From([&](Ref<AchievementArray> got) { loaded = got; }));
    Settle();
    ASSERT_TRUE(loaded);
    struct Case
    {
        const char* id;
        double progress;
        bool reported;
        double cached;
    };
    const Case cases[] = {{"a60", 50, false, 60}, {"a60", 70, true, 70}, {"a100", 100, false, 100}, {"new", 10, true, 10}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.id) + " " + std::to_string(c.progress));
        int answer = -1;
        Social::ReportProgress(String(c.id), c.progress, KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
        Settle();
        DrainFrames();
        EXPECT_EQ(answer, c.reported ? 1 : 0);
        EXPECT_EQ(::GameCenter::GcAchievement::CachedPercentForTests(c.id), c.cached);
        EXPECT_EQ(GKHeadless::AchievementPercent(c.id), c.reported ? c.progress : (std::string(c.id) == "new" ? -1 : c.cached));
    }
    // A reset leaves the cache.
    GameCenterPlatform::ResetAllAchievements(nullptr);
    Settle();
    EXPECT_EQ(::GameCenter::GcAchievement::CachedPercentForTests("a60"), 70);
}

TEST_F(GameCenterTest, TheFirstReportFetchesTheListAndAFailedFetchAnswersNo)
{
    SignIn();
    GKHeadless::SetFailure("achievements", "offline");
    int answer = -1;
    Social::ReportProgress(String("first"), 20, KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
    Settle();
    DrainFrames();
    EXPECT_EQ(answer, 0);
    EXPECT_FALSE(::GameCenter::GcAchievement::HasCacheForTests());

    GKHeadless::ClearFailures();
    GKHeadless::SetAchievement("first", 30, false, 5);
    Social::ReportProgress(String("first"), 20, KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
    Settle();
    DrainFrames();
    EXPECT_EQ(answer, 0); // the fetched 30 is not raised by 20
    EXPECT_EQ(::GameCenter::GcAchievement::CachedPercentForTests("first"), 30);
}

TEST_F(GameCenterTest, DescriptionsNotifyAfterTheirLastImageFailedOnesIncluded)
{
    SignIn();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions();
    Settle();
    EXPECT_EQ(Calls(), (Strings{"ClearAchievementDescriptions(0)", "queued TriggerAchievementDescriptionCallback"}));
    DrainFrames();

    for (const char* id : {"d1", "d2", "d3"})
        GKHeadless::AddAchievementDescription(id, std::string("title ") + id, "won", "not yet", false, 10, PhotoPNG(4, 4));
    GKHeadless::SetFailure("image:d2", "no image");
    GKHeadless::SetHeld(true);
    ClearCalls();
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadAchievementDescriptions();
    GKHeadless::Release("descriptions");
    Settle();
    GKHeadless::Release("image:d3");
    GKHeadless::Release("image:d2");
    Settle();
    EXPECT_TRUE(CallsStartingWith("queued").empty());
    GKHeadless::Release("image:d1");
    Settle();
    EXPECT_EQ(Calls(), (Strings{"ClearAchievementDescriptions(3)", "SetAchievementDescription(0)",
                                "SetAchievementDescription(1)", "SetAchievementDescription(2)",
                                "SetAchievementDescriptionImage(2)", "SetAchievementDescriptionImage(0)",
                                "queued TriggerAchievementDescriptionCallback"}));
}

TEST_F(GameCenterTest, AchievementLoadsLogTheirExactLinesAndAMissingDateIsZeroSeconds)
{
    SignIn();
    GKHeadless::SetAchievement("done", 100, true, 86400);
    GKHeadless::SetAchievement("never", 0, false, -1);
    Ref<AchievementArray> loaded;
    ConsoleCapture console;
    Social::LoadAchievements(KorvoAction<Ref<AchievementArray>>::From([&](Ref<AchievementArray> got) { loaded = got; }));
    Settle();
    EXPECT_TRUE(console.Contains("Nr 0: done - 1 - 1970-01-02 00:00:00 +0000\n"));
    EXPECT_TRUE(console.Contains("Nr 1: never - 0 - (null)\n"));
    ASSERT_TRUE(loaded && loaded->GetLength() == 2);
    EXPECT_TRUE((*loaded)[0]->get_completed());
    EXPECT_TRUE((*loaded)[1]->get_hidden() == false);
    EXPECT_EQ(ReravUveruv::DateTimeTicks((*loaded)[1]->get_lastReportedDate()), ReravUveruv::kDateTimeTicksAtUnixEpoch);

    GKHeadless::SetFailure("achievements", "boom");
    GKHeadless::SetFailure("descriptions", "bang");
    Social::LoadAchievements(KorvoAction<Ref<AchievementArray>>::From([&](Ref<AchievementArray> got) { loaded = got; }));
    Social::LoadAchievementDescriptions(nullptr);
    Settle();
    EXPECT_TRUE(console.Contains("Failed to load achievements boom\n"));
    EXPECT_TRUE(console.Contains("Failed to load achievement descriptions bang\n"));
    EXPECT_EQ(loaded->GetLength(), 0u);
}

TEST_F(GameCenterTest, TheSystemViewsOpenOnTheirPagesAndCloseWithFocusBack)
{
    struct Case
    {
        void (*open)();
        int viewState;
    };
    const Case cases[] = {
        {[] { Social::ShowAchievementsUI(); }, 1},
        {[] { Social::ShowLeaderboardUI(); }, 0},
        {[] { GameCenterPlatform::ShowLeaderboardUI(String("board"), TimeScope::Week); }, 0},
    };
    for (const Case& c : cases)
    {
        c.open();
        auto* view = dynamic_cast<GKGameCenterViewController*>(root->presentedViewController);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->viewState, c.viewState);
        view->Done();
        EXPECT_EQ(root->presentedViewController, nullptr);
        EXPECT_EQ(::GameCenter::OpenAchievementWrapper(), nullptr);
        EXPECT_EQ(::GameCenter::OpenLeaderboardWrapper(), nullptr);
    }
    EXPECT_EQ(FocusChanges(), (std::vector<bool>{false, true, false, true, false, true}));
}

// [SECTION] Scores and leaderboards
TEST_F(GameCenterTest, TheTopScoreLoadIsTheFirstOfTheAllTimeList)
{
    SignIn();
    GKHeadless::AddLeaderboard("board", "Best", 0);
    GKHeadless::AddScore("board", "p1", 300, 10);
    GKHeadless::AddScore("board", "p2", 900, 20);
    Ref<ScoreArray> scores;
    Social::LoadScores(String("board"), KorvoAction<Ref<ScoreArray>>::From([&](Ref<ScoreArray> got) { scores = got; }));
    Settle();
    ASSERT_TRUE(scores);
    ASSERT_EQ(scores->GetLength(), 1u);
    EXPECT_EQ((*scores)[0]->get_value(), 900);
    EXPECT_EQ((*scores)[0]->get_userID().ToUTF8(), "p2");
    EXPECT_EQ((*scores)[0]->get_rank(), 1);
}

TEST_F(GameCenterTest, ALargeScoreIsSplitIntoItsUnsignedLowAndHighHalves)
{
    GKScore score("board");
    score.value = 3000000000LL;
    GcScoreData record{};
    ::GameCenter::GKScoreToManaged(score, record);
    EXPECT_EQ(uint32_t(record.m_ValueLo), 3000000000u);
    EXPECT_EQ(record.m_ValueHi, 0);
    EXPECT_EQ(record.ToScore()->get_value(), 3000000000LL);
    score.value = -2;
    ::GameCenter::GKScoreToManaged(score, record);
    EXPECT_EQ(record.ToScore()->get_value(), -2);

    SignIn();
    int answer = -1;
    Social::ReportScore(3000000000LL, String("board"), KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
    Settle();
    DrainFrames();
    EXPECT_EQ(answer, 1);
    EXPECT_EQ(GKHeadless::Scores("board"), (std::vector<std::pair<std::string, int64_t>>{{"G:1", 3000000000LL}}));
    GKHeadless::SetFailure("score:", "rejected");
    Social::ReportScore(1, String("board"), KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
    Settle();
    DrainFrames();
    EXPECT_EQ(answer, 0);
}

TEST_F(GameCenterTest, AQueryFillsScoresLocalScoreRangeAndTitleInOrder)
{
    SignIn();
    GKHeadless::AddLeaderboard("board", "Weekly", 50);
    GKHeadless::AddScore("board", "p1", 500, 1e9);
    GKHeadless::AddScore("board", "G:1", 100, 1e9);
    Ref<Leaderboard> board = Social::CreateLeaderboard();
    board->set_id(String("board"));
    bool done = false;
    board->LoadScores(KorvoAction<bool>::From([&](bool ok) { done = ok; }));
    Settle();
    EXPECT_EQ(Calls(), (Strings{"SetScores", "SetLocalScore", "SetMaxRange", "SetTitle", "queued LeaderboardCallbackWrapper(1)"}));
    DrainFrames();
    EXPECT_TRUE(done);
    ASSERT_EQ(board->get_scores()->GetLength(), 2u);
    EXPECT_EQ(board->get_localUserScore()->get_value(), 100);
    EXPECT_EQ(board->get_maxRange(), 50u);
    EXPECT_EQ(board->get_title().ToUTF8(), "Weekly");

    // Without a score of the local player: no SetLocalScore.
    ClearCalls();
    Ref<Leaderboard> other = Social::CreateLeaderboard();
    other->set_id(String("board"));
    GKHeadless::AddPlayer("p1", "one", {});
    other->SetUserFilter(IDs({"p1"}));
    other->LoadScores(nullptr);
    Settle();
    EXPECT_EQ(CallsStartingWith("Set"), (Strings{"SetScores", "SetMaxRange", "SetTitle"}));
}

TEST_F(GameCenterTest, AUserFilterQueryRunsTheFirstTenRanksAfterThePlayerLookup)
{
    SignIn();
    GKHeadless::AddLeaderboard("board", "B", 0);
    GKHeadless::AddPlayer("p1", "one", {});
    GKHeadless::AddPlayer("p2", "two", {});
    GKHeadless::SetHeld(true);
    Ref<GcLeaderboard> query = GcLeaderboard::New(Leaderboard::New());
    query->Internal_LoadScoresWithUsers(String("board"), 1, IDs({"p1", "p2"}));
    ASSERT_NE(NativeOf(query), nullptr);
    EXPECT_EQ(NativeOf(query)->Query(), nullptr); // not before the lookup
    EXPECT_FALSE(query->Loading());
    EXPECT_EQ(GKHeadless::PendingLabels(), Strings{"players"});
    GKHeadless::Release("players");
    Settle();
    GKLeaderboardRef made = NativeOf(query)->Query();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->identifier, "board");
    EXPECT_EQ(made->range.location, 1u);
    EXPECT_EQ(made->range.length, 10u);
    EXPECT_EQ(made->playerScope, 0);
    EXPECT_EQ(made->timeScope, 1);
    EXPECT_EQ(made->playerIDs(), (Strings{"p1", "p2"}));
    EXPECT_TRUE(query->Loading());
    EXPECT_EQ(GKHeadless::PendingLabels(), Strings{"scores:board"});

    // A failed lookup logs and queries a board without players.
    GKHeadless::SetFailure("players", "lookup failed");
    ConsoleCapture console;
    Ref<GcLeaderboard> second = GcLeaderboard::New(Leaderboard::New());
    second->Internal_LoadScoresWithUsers(String("board"), 2, IDs({"p1"}));
    GKHeadless::Release("players");
    Settle();
    EXPECT_TRUE(console.Contains("Failed to init leaderboard with player ids lookup failed\n"));
    ASSERT_NE(NativeOf(second)->Query(), nullptr);
    EXPECT_TRUE(NativeOf(second)->Query()->playerIDs().empty());
    GKHeadless::ReleaseAll();
    Settle();
    query->Dispose();
    second->Dispose();
}

TEST_F(GameCenterTest, ScoreLoadsLogTheirLinesAndAFailedQueryReportsNo)
{
    SignIn();
    GKHeadless::AddLeaderboard("board", "B", 0);
    GKHeadless::AddScore("board", "p1", 500, 0);
    ConsoleCapture console;
    Social::LoadScores(String("board"), nullptr);
    Settle();
    EXPECT_TRUE(console.Contains("Nr 0: p1 - 500 - 1970-01-01 00:00:00 +0000\n"));
    Ref<Leaderboard> board = Social::CreateLeaderboard();
    board->set_id(String("missing"));
    int answer = -1;
    board->LoadScores(KorvoAction<bool>::From([&](bool ok) { answer = ok; }));
    Settle();
    DrainFrames();
    EXPECT_TRUE(console.Contains("Failed to load scores The leaderboard does not exist.\n"));
    EXPECT_EQ(answer, 0);
}

// [SECTION] The bindings of GcLeaderboard
TEST_F(GameCenterTest, TheQueryBindingSetsTheBoardInOrderAndLoadingEndsWithDispose)
{
    SignIn();
    GKHeadless::AddLeaderboard("board", "B", 0);
    GKHeadless::SetHeld(true);
    Ref<GcLeaderboard> query = GcLeaderboard::New(Leaderboard::New());
    EXPECT_FALSE(query->Loading()); // no native half yet
    query->Internal_LoadScores(String("board"), 5, 20, 1, 0);
    GKLeaderboardRef made = NativeOf(query)->Query();
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->identifier, "board");
    EXPECT_EQ(made->timeScope, 0);
    EXPECT_EQ(made->playerScope, 1);
    EXPECT_EQ(made->range.location, 5u);
    EXPECT_EQ(made->range.length, 20u);
    EXPECT_TRUE(query->Loading());
    query->Dispose();
    EXPECT_FALSE(query->Loading());
    EXPECT_EQ(query->m_InternalLeaderboard, nullptr);
    query->Dispose(); // tolerated without a native half
    GKHeadless::ReleaseAll();
    Settle();
    EXPECT_TRUE(Calls().empty()); // the disposed query's completion finds nothing
}

TEST_F(GameCenterTest, AReplacedNativeQueryIsReleasedAndItsLoadDeliversNothing)
{
    SignIn();
    GKHeadless::AddLeaderboard("first", "One", 0);
    GKHeadless::AddLeaderboard("second", "Two", 0);
    GKHeadless::SetHeld(true);
    Ref<Leaderboard> board = Leaderboard::New();
    Ref<GcLeaderboard> query = GcLeaderboard::New(board);
    query->Internal_LoadScores(String("first"), 1, 10, 0, 2);
    query->Internal_LoadScores(String("second"), 1, 10, 0, 2);
    GKHeadless::Release("scores:first");
    Settle();
    EXPECT_TRUE(Calls().empty());
    GKHeadless::Release("scores:second");
    Settle();
    EXPECT_EQ(CallsStartingWith("queued"), Strings{"queued LeaderboardCallbackWrapper(1)"});
    EXPECT_EQ(board->get_title().ToUTF8(), "Two");
    query->Dispose();
}

// [SECTION] The script platform
TEST_F(GameCenterTest, TheLocalUserCarriesPlaceholdersUntilSignInThenThePlayer)
{
    GKHeadless::SetLocalPlayer("G:1", "Ada", false, GKHeadless::kSignedOut);
    Ref<LocalUser> user = Social::get_localUser();
    EXPECT_EQ(user->get_userName().ToUTF8(), kPlaceholderUserName);
    EXPECT_EQ(user->get_id().ToUTF8(), kPlaceholderID);
    EXPECT_FALSE(user->get_authenticated());
    ASSERT_TRUE(user->get_image());
    EXPECT_EQ(user->get_image()->get_width(), 32);
    EXPECT_EQ(user->get_image()->get_height(), 32);

    GKHeadless::SetLocalPlayer("G:1", "Ada", false, GKHeadless::kSignedIn);
    SignIn();
    EXPECT_EQ(Social::get_localUser().Get(), user.Get());
    EXPECT_EQ(user->get_userName().ToUTF8(), "Ada");
    EXPECT_EQ(user->get_id().ToUTF8(), "G:1");
    EXPECT_EQ(user->get_image()->get_width(), 4); // the photo
}

TEST_F(GameCenterTest, RequestsWithoutASignedInPlayerAnswerAtOnce)
{
    GKHeadless::SetLocalPlayer("G:1", "Ada", false, GKHeadless::kSignedOut);
    ConsoleCapture console;
    Ref<AchievementArray> achievements;
    int reported = -1, boardLoaded = -1;
    Ref<ScoreArray> scores;
    Social::LoadAchievements(KorvoAction<Ref<AchievementArray>>::From([&](Ref<AchievementArray> got) { achievements = got; }));
    Social::ReportScore(1, String("board"), KorvoAction<bool>::From([&](bool ok) { reported = ok; }));
    Social::LoadScores(String("board"), KorvoAction<Ref<ScoreArray>>::From([&](Ref<ScoreArray> got) { scores = got; }));
    Ref<Leaderboard> board = Social::CreateLeaderboard();
    board->LoadScores(KorvoAction<bool>::From([&](bool ok) { boardLoaded = ok; }));
    ASSERT_TRUE(achievements && scores);
    EXPECT_EQ(achievements->GetLength(), 0u);
    EXPECT_EQ(scores->GetLength(), 0u);
    EXPECT_EQ(reported, 0);
    EXPECT_EQ(boardLoaded, 0);
    EXPECT_FALSE(board->get_loading());
    EXPECT_TRUE(console.Contains(kNotAuthenticatedNotice));
    Settle();
    EXPECT_TRUE(CallsStartingWith("queued").empty());
}

TEST_F(GameCenterTest, TheSignInCallbackRunsOnceAndOverlappingRequestsCompleteIntoTheLater)
{
    int first = 0, second = 0;
    Social::get_localUser()->Authenticate(KorvoAction<bool>::From([&](bool) { ++first; }));
    Settle();
    DrainFrames();
    GameCenterPlatform::AuthenticateCallbackWrapper(1); // a later sign-in notice only repopulates
    EXPECT_EQ(first, 1);

    Social::ReportScore(1, String("b"), KorvoAction<bool>::From([&](bool) { first += 10; }));
    Social::ReportScore(2, String("b"), KorvoAction<bool>::From([&](bool) { second += 1; }));
    Settle();
    DrainFrames();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 2);
}

TEST_F(GameCenterTest, ADescriptionReloadOfTheSameCountDeliversTheSameArray)
{
    SignIn();
    GKHeadless::AddAchievementDescription("d1", "t1", "a", "u", false, 5, {});
    Ref<DescriptionArray> first, second;
    Social::LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>>::From([&](Ref<DescriptionArray> got) { first = got; }));
    Settle();
    DrainFrames();
    Social::LoadAchievementDescriptions(KorvoAction<Ref<DescriptionArray>>::From([&](Ref<DescriptionArray> got) { second = got; }));
    Settle();
    DrainFrames();
    ASSERT_TRUE(first && second);
    EXPECT_EQ(first.Get(), second.Get());
    EXPECT_EQ((*second)[0]->get_title().ToUTF8(), "t1");
    EXPECT_EQ((*second)[0]->get_points(), 5);
}

TEST_F(GameCenterTest, LeaderboardsDefaultToTheFirstTenAllTimeAndUseTheUserFilterWhenGiven)
{
    SignIn();
    Ref<Leaderboard> board = Social::CreateLeaderboard();
    EXPECT_EQ(board->get_range().from, 1);
    EXPECT_EQ(board->get_range().count, 10);
    EXPECT_EQ(board->get_userScope(), UserScope::Global);
    EXPECT_EQ(board->get_timeScope(), TimeScope::AllTime);

    GKHeadless::AddLeaderboard("board", "B", 0);
    GKHeadless::AddPlayer("p1", "one", {});
    GKHeadless::SetHeld(true);
    board->set_id(String("board"));
    board->set_range(Range{3, 7});
    board->set_userScope(UserScope::FriendsOnly);
    board->set_timeScope(TimeScope::Today);
    board->SetUserFilter(IDs({"p1", "p2"}));
    board->LoadScores(nullptr);
    EXPECT_EQ(GKHeadless::PendingLabels(), Strings{"players"}); // the user-filter call
    GKHeadless::Release("players");
    Settle();
    EXPECT_TRUE(board->get_loading());
    // A second query for the board: the first query made for it answers.
    board->SetUserFilter(IDs({}));
    board->LoadScores(nullptr);
    GKHeadless::Release("scores:board"); // the first one's load
    Settle();
    EXPECT_FALSE(board->get_loading());
}

TEST_F(GameCenterTest, RecordsConvertToTheirDataClassesExactly)
{
    GcUserProfileData profile{String("Ada"), String("G:1"), 1, Texture2D::New(2, 2)};
    Ref<UserProfile> user = profile.ToUserProfile();
    EXPECT_EQ(user->get_userName().ToUTF8(), "Ada");
    EXPECT_EQ(user->get_id().ToUTF8(), "G:1");
    EXPECT_TRUE(user->get_isFriend());
    EXPECT_EQ(user->get_state(), UserState::Offline);
    EXPECT_EQ(user->get_image().Get(), profile.image.Get());

    GcAchievementDescriptionData description{String("d"), String("T"), nullptr, String("A"), String("U"), 1, 25};
    Ref<AchievementDescription> converted = description.ToAchievementDescription();
    EXPECT_EQ(converted->get_id().ToUTF8(), "d");
    EXPECT_EQ(converted->get_achievedDescription().ToUTF8(), "A");
    EXPECT_EQ(converted->get_unachievedDescription().ToUTF8(), "U");
    EXPECT_TRUE(converted->get_hidden());
    EXPECT_EQ(converted->get_points(), 25);

    GcAchievementData achievement{String("a"), 42.5, 0, 1, 60};
    Ref<Achievement> a = achievement.ToAchievement();
    EXPECT_EQ(a->get_percentCompleted(), 42.5);
    EXPECT_FALSE(a->get_completed());
    EXPECT_TRUE(a->get_hidden());
    EXPECT_EQ(ReravUveruv::DateTimeTicks(a->get_lastReportedDate()), ReravUveruv::kDateTimeTicksAtUnixEpoch + 600000000);

    GcScoreData score{String("b"), int32_t(3000000000u), 0, 0, String("3,000,000,000"), String("p"), 4};
    Ref<Score> s = score.ToScore();
    EXPECT_EQ(s->get_value(), 3000000000LL);
    EXPECT_EQ(s->get_formattedValue().ToUTF8(), "3,000,000,000");
    EXPECT_EQ(s->get_rank(), 4);

    Ref<Achievement> plain = Achievement::New(String("x"), 10);
    EXPECT_FALSE(plain->get_completed());
    EXPECT_FALSE(plain->get_hidden());
    EXPECT_EQ(plain->get_lastReportedDate().dateData, 0u);
}

TEST_F(GameCenterTest, ScriptCallersGetTypeAndNullErrors)
{
    SignIn();
    class OtherBoard : public ILeaderboard
    {
    public:
        String get_id() override { return String("x"); }
        UserScope get_userScope() override { return UserScope::Global; }
        Range get_range() override { return Range{1, 10}; }
        TimeScope get_timeScope() override { return TimeScope::AllTime; }
        bool get_loading() override { return false; }
        Ref<Score> get_localUserScore() override { return nullptr; }
        uint32_t get_maxRange() override { return 0; }
        Ref<ScoreArray> get_scores() override { return nullptr; }
        String get_title() override { return String(); }
    } other;
    auto raised = [](auto call) {
        try
        {
            call();
        }
        catch (const ScriptRuntime::ThrownScriptException& thrown)
        {
            return thrown.GetTypeName();
        }
        return std::string();
    };
    EXPECT_EQ(raised([&] { Social::get_Active()->LoadScores(&other, nullptr); }), "System.InvalidCastException");
    EXPECT_EQ(raised([&] { Social::get_Active()->LoadScores(static_cast<ILeaderboard*>(nullptr), nullptr); }),
              "System.NullReferenceException");
    Ref<Leaderboard> board = Social::CreateLeaderboard();
    board->SetUserFilter(nullptr);
    EXPECT_EQ(raised([&] { board->LoadScores(nullptr); }), "System.NullReferenceException");
    EXPECT_EQ(raised([&] { Social::get_Active()->GetLoading(&other); }), "System.InvalidCastException");
}

// [SECTION] Bad input from native code
TEST_F(GameCenterTest, CallbacksWithIndicesPastTheirArraysChangeNothingAndRaiseNothing)
{
    SignIn();
    ConsoleCapture console;
    ::GameCenter::InvokeGameCenterCallback("ClearUsers", 1);
    GcUserProfileData profile{String("a"), String("b"), 0, nullptr};
    for (int index : {-1, 1, 1000})
        EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("SetUser", &profile, index));
    EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("SetUserImage", NoObject(), 0)); // an empty slot
    EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("SetUserImage", NoObject(), 7));
    ::GameCenter::InvokeGameCenterCallback("ClearAchievementDescriptions", 2);
    GcAchievementDescriptionData description{};
    EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("SetAchievementDescription", &description, 2));
    EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("SetAchievementDescriptionImage", NoObject(), -3));
    EXPECT_NO_THROW(::GameCenter::InvokeGameCenterCallback("ClearFriends", -5));
    EXPECT_TRUE(console.Contains("IndexOutOfRangeException"));
    EXPECT_TRUE(console.Contains("NullReferenceException"));
    EXPECT_TRUE(console.Contains("outside the list"));

    Ref<ProfileArray> users;
    Social::LoadUsers(IDs({}), KorvoAction<Ref<ProfileArray>>::From([&](Ref<ProfileArray> got) { users = got; }));
    GameCenterPlatform::TriggerUsersCallbackWrapper();
    ASSERT_TRUE(users);
    ASSERT_EQ(users->GetLength(), 1u);
    EXPECT_FALSE((*users)[0]); // nothing was stored past the array or into the slot
}

TEST_F(GameCenterTest, PhotosThatAreNotPNGOrAreHugeGiveTheEmptyImage)
{
    struct Case
    {
        const char* name;
        UIImage image;
        int width;
    };
    const Case cases[] = {
        {"not PNG", UIImage{10, 10, {'G', 'I', 'F', '8', '9', 'a'}}, 76},
        {"huge", UIImage{100000, 100000, PhotoPNG(2, 2)}, 76},
        {"no size", UIImage{0, 0, PhotoPNG(2, 2)}, 76},
        {"a photo", UIImage{6, 6, PhotoPNG(6, 6)}, 6},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        ::Texture2D* texture = ::GameCenter::CreateUserImage(std::make_shared<UIImage>(c.image), nullptr);
        ASSERT_NE(texture, nullptr);
        EXPECT_EQ(texture->GetDataWidth(), c.width);
    }
    EXPECT_EQ(::GameCenter::CreateUserImage(nullptr, std::make_shared<NSError>(NSError{"none"}))->GetDataWidth(), 76);
}

TEST_F(GameCenterTest, IdsAndNamesWithIllFormedUTF8AreConverted)
{
    SignIn();
    GKHeadless::AddPlayer("f\xff", "bad\xc3", {});
    GKHeadless::AddFriend("f\xff");
    bool loaded = false;
    Social::get_localUser()->LoadFriends(KorvoAction<bool>::From([&](bool ok) { loaded = ok; }));
    Settle();
    DrainFrames();
    ASSERT_TRUE(loaded);
    Ref<ProfileArray> friends = Social::get_localUser()->get_friends();
    ASSERT_EQ(friends->GetLength(), 1u);
    EXPECT_EQ((*friends)[0]->get_id().ToUTF8(), "f\xef\xbf\xbd");
    EXPECT_EQ((*friends)[0]->get_userName().ToUTF8(), "bad\xef\xbf\xbd");
}

TEST_F(GameCenterTest, CompletionsAfterTheDomainIsTornDownCallNothing)
{
    SignIn();
    GKHeadless::AddPlayer("p1", "one", PhotoPNG(2, 2), 2, 2);
    GKHeadless::SetHeld(true);
    ReravUveruv::GameCenterPlatform_CUSTOM_Internal_LoadUsers(IDs({"p1"}).Get());
    ::GameCenter::ResetForTests(); // what the domain's reset does
    GKHeadless::ReleaseAll();
    Settle();
    GKHeadless::ReleaseAll();
    Settle();
    EXPECT_TRUE(Calls().empty());
    EXPECT_EQ(::GameCenter::QueuedCallbackCount(), 0u);
}

TEST_F(GameCenterTest, EveryMethodNativeCodeCallsIsRegistered)
{
    EXPECT_TRUE(MissingGameCenterCallbacks().empty());
    EXPECT_EQ(kGameCenterPlatformCallbackCount, 21);
}
}
}
