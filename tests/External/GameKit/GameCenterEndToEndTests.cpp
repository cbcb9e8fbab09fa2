// A game's Game Center flow end to end over the local GameKit, its completions coming from the
// kit's thread while the main thread runs frames: sign in, three friends with photos, an
// achievement reported and read back, a score reported and the top score loaded, both views
// opened and closed. Each frame delivers at most one notice.

#include "tests/External/GameKit/GameCenterTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <thread>

namespace GameCenterTests
{
namespace
{
class GameCenterEndToEndTest : public GameCenterTest
{
protected:
    // Frames until done() holds; false after the frame limit. No frame runs more than one notice.
    bool FramesUntil(const std::function<bool()>& done)
    {
        for (int frame = 0; frame < 20000; ++frame)
        {
            if (done())
                return true;
            const int before = MainThreadCallCount();
            Frame();
            maxNoticesPerFrame = std::max(maxNoticesPerFrame, MainThreadCallCount() - before);
            std::this_thread::sleep_for(std::chrono::microseconds(50));
        }
        return done();
    }
    int maxNoticesPerFrame = 0;
};

TEST_F(GameCenterEndToEndTest, AGameSignsInLoadsFriendsReportsAndOpensTheViews)
{
    for (const char* id : {"f1", "f2", "f3"})
    {
        GKHeadless::AddPlayer(id, std::string("friend ") + id, PhotoPNG(5, 5), 5, 5);
        GKHeadless::AddFriend(id);
    }
    GKHeadless::AddAchievementDescription("first-win", "First win", "Won", "Win once", false, 10, PhotoPNG(2, 2));
    GKHeadless::AddLeaderboard("season", "Season", 0);
    GKHeadless::AddScore("season", "f1", 200, 1e9);
    GKHeadless::SetDelayMilliseconds(1);

    std::vector<std::string> events; // main thread only: the queued callbacks run in frames
    std::atomic<bool> achievementsLoaded{false}, scoresLoaded{false};
    Ref<AchievementArray> achievements;
    Ref<ScoreArray> scores;

    Ref<LocalUser> user = Social::get_localUser();
    user->Authenticate(KorvoAction<bool>::From([&](bool ok) { events.push_back(ok ? "signed in" : "sign-in failed"); }));
    ASSERT_TRUE(FramesUntil([&] { return !events.empty(); }));
    EXPECT_EQ(user->get_userName().ToUTF8(), "Ada");

    user->LoadFriends(KorvoAction<bool>::From([&](bool ok) { events.push_back(ok ? "friends" : "no friends"); }));
    ASSERT_TRUE(FramesUntil([&] { return events.size() == 2; }));
    ASSERT_EQ(user->get_friends()->GetLength(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ((*user->get_friends())[i]->get_image()->get_width(), 5);

    Social::ReportProgress(String("first-win"), 100.0,
                           KorvoAction<bool>::From([&](bool ok) { events.push_back(ok ? "progress" : "no progress"); }));
    ASSERT_TRUE(FramesUntil([&] { return events.size() == 3; }));
    // Delivered at once on the kit's thread.
    Social::LoadAchievements(KorvoAction<Ref<AchievementArray>>::From([&](Ref<AchievementArray> got) {
        achievements = got;
        achievementsLoaded = true;
    }));
    ASSERT_TRUE(FramesUntil([&] { return achievementsLoaded.load(); }));
    ASSERT_EQ(achievements->GetLength(), 1u);
    EXPECT_EQ((*achievements)[0]->get_id().ToUTF8(), "first-win");
    EXPECT_EQ((*achievements)[0]->get_percentCompleted(), 100.0);
    EXPECT_TRUE((*achievements)[0]->get_completed());

    Social::ReportScore(500, String("season"), KorvoAction<bool>::From([&](bool ok) { events.push_back(ok ? "score" : "no score"); }));
    ASSERT_TRUE(FramesUntil([&] { return events.size() == 4; }));
    Social::LoadScores(String("season"), KorvoAction<Ref<ScoreArray>>::From([&](Ref<ScoreArray> got) {
        scores = got;
        scoresLoaded = true;
    }));
    ASSERT_TRUE(FramesUntil([&] { return scoresLoaded.load(); }));
    ASSERT_EQ(scores->GetLength(), 1u);
    EXPECT_EQ((*scores)[0]->get_value(), 500);
    EXPECT_EQ((*scores)[0]->get_userID().ToUTF8(), "G:1");

    Social::ShowAchievementsUI();
    ASSERT_NE(dynamic_cast<GKGameCenterViewController*>(root->presentedViewController), nullptr);
    static_cast<GKGameCenterViewController*>(root->presentedViewController)->Done();
    GameCenterPlatform::ShowLeaderboardUI(String("season"), TimeScope::AllTime);
    ASSERT_NE(dynamic_cast<GKGameCenterViewController*>(root->presentedViewController), nullptr);
    static_cast<GKGameCenterViewController*>(root->presentedViewController)->Done();
    EXPECT_EQ(root->presentedViewController, nullptr);

    EXPECT_EQ(events, (std::vector<std::string>{"signed in", "friends", "progress", "score"}));
    EXPECT_EQ(maxNoticesPerFrame, 1);
    EXPECT_EQ(FocusChanges(), (std::vector<bool>{false, true, false, true}));
}
}
}
