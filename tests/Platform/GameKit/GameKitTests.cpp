// The local GameKit: the framework bundle and its classes by name, selectors switched off, the
// delivery thread running completions in the order the test releases them, failures, and the
// reported achievements and scores kept in a folder.

#include "Platform/GameKit/GameKit.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
class GameKitTest : public ::testing::Test
{
protected:
    void SetUp() override { GKHeadless::ResetForTests(); }
    void TearDown() override
    {
        GKHeadless::ReleaseAll();
        GKHeadless::WaitIdle();
        GKHeadless::ResetForTests();
    }
};

TEST_F(GameKitTest, TheBundleAnswersItsPathAndItsClassesUnlessMissing)
{
    EXPECT_EQ(GKFrameworkBundle::bundleWithPath("/System/Library/Frameworks/Other.framework"), nullptr);
    std::shared_ptr<GKFrameworkBundle> bundle = GKFrameworkBundle::bundleWithPath(kGKFrameworkPath);
    ASSERT_NE(bundle, nullptr);
    EXPECT_TRUE(bundle->load());
    for (const char* name : {"GKLeaderboardViewController", "GKScore", "GKAchievement", "GKAchievementDescription",
                             "GKLeaderboard", "GKPlayer", "GKAchievementViewController", "GKGameCenterViewController",
                             "GKLocalPlayer"})
        EXPECT_NE(bundle->classNamed(name), nullptr) << name;
    EXPECT_EQ(bundle->classNamed("GKTurnBasedMatch"), nullptr);

    const GKClass* score = bundle->classNamed("GKScore");
    EXPECT_TRUE(score->respondsToSelector("reportScores:withCompletionHandler:"));
    GKHeadless::SetSelectorAvailable("reportScores:withCompletionHandler:", false);
    EXPECT_FALSE(score->respondsToSelector("reportScores:withCompletionHandler:"));

    GKHeadless::SetFrameworkPresent(false);
    EXPECT_EQ(GKFrameworkBundle::bundleWithPath(kGKFrameworkPath), nullptr);
}

TEST_F(GameKitTest, CompletionsRunOnTheDeliveryThreadInReleaseOrderWithTheirFailures)
{
    GKHeadless::AddPlayer("p1", "one", {1, 2, 3});
    GKHeadless::AddPlayer("p2", "two", {});
    GKHeadless::SetFailure("photo:p1", "broken");
    GKHeadless::SetHeld(true);
    std::vector<std::string> order;
    std::atomic<int> onDeliveryThread{0};
    for (const char* id : {"p1", "p2"})
    {
        GKPlayer player;
        player.playerID = std::make_shared<const std::string>(id);
        player.loadPhotoForSize(0, [&order, &onDeliveryThread, id](UIImageRef image, NSErrorRef error) {
            onDeliveryThread += GKHeadless::IsDeliveryThread();
            order.push_back(std::string(id) + (image ? " image" : "") + (error ? " " + error->localizedDescription : ""));
        });
    }
    EXPECT_EQ(GKHeadless::PendingLabels(), (std::vector<std::string>{"photo:p1", "photo:p2"}));
    EXPECT_TRUE(GKHeadless::Release("photo:p2"));
    EXPECT_FALSE(GKHeadless::Release("photo:p3"));
    ASSERT_TRUE(GKHeadless::WaitIdle());
    EXPECT_TRUE(GKHeadless::Release("photo:p1"));
    ASSERT_TRUE(GKHeadless::WaitIdle());
    EXPECT_EQ(order, (std::vector<std::string>{"p2 The requested photo is not available.", "p1 broken"}));
    EXPECT_EQ(onDeliveryThread, 2);
    EXPECT_FALSE(GKHeadless::IsDeliveryThread());
}

TEST_F(GameKitTest, ReportedAchievementsAndScoresAreKeptInTheFolder)
{
    const std::string folder = (std::filesystem::temp_directory_path() / ("gamekit-" + std::to_string(getpid()))).string();
    std::filesystem::create_directories(folder);
    GKHeadless::SetDataFolder(folder);
    GKHeadless::SetLocalPlayer("G:1", "Ada", false, GKHeadless::kSignedIn);
    GKHeadless::AddLeaderboard("board", "Best", 0);
    auto achievement = std::make_shared<GKAchievement>("first");
    achievement->percentComplete = 40;
    achievement->reportAchievementWithCompletionHandler([](NSErrorRef) {});
    auto score = std::make_shared<GKScore>("board");
    score->value = 1234;
    GKScore::reportScores({score}, [](NSErrorRef) {});
    ASSERT_TRUE(GKHeadless::WaitIdle());

    GKHeadless::ResetForTests();
    GKHeadless::SetDataFolder(folder);
    EXPECT_EQ(GKHeadless::AchievementPercent("first"), 40);
    EXPECT_EQ(GKHeadless::Scores("board"), (std::vector<std::pair<std::string, int64_t>>{{"G:1", 1234}}));
    std::filesystem::remove_all(folder);
}
}
