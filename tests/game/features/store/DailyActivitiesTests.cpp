// The daily activities model: the fourteen fields in their order, the registered server object with
// its Changed and Deleted events, the categories and rank rule, showable and claimable (the refresh
// time, the login reward, the boost window, rank activities), the monthly-card entries and the four
// requests as the loopback game server receives them.
#include "tests/game/core/net/NetMsgTestSupport.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/json/JsonReader.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/Protocol.h"
#include "game/core/protocol/StoreProtocol.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/Entitlements.h"
#include "game/features/store/StoreRecords.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
namespace ActivityKey = Protocol::DailyActivityRecord;
using ActivityCategory = DailyActivity::Category;

Ref<DailyActivity> MakeActivity(int32_t goal, int32_t progress, int rewards, ActivityCategory category = ActivityCategory::Task)
{
    const Ref<DailyActivity> activity = ScriptRuntime::New<DailyActivity>();
    activity->goal = goal;
    activity->progress = progress;
    activity->category = category;
    activity->rewards = ScriptRuntime::NewArray<Ref<Reward>>(size_t(rewards));
    for (int i = 0; i < rewards; ++i)
        (*activity->rewards)[size_t(i)] = ScriptRuntime::New<Reward>();
    return activity;
}

class DailyActivitiesTest : public LoopbackNetMsgWorld
{
protected:
    void SetUp() override
    {
        LoopbackNetMsgWorld::SetUp();
        account = FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        captain = account->character;
        captain->level = 10;
        (void)Timestamp::Now(); // the application clock's origin, before it moves on
        loop->clock.Advance(1000.0); // so times a little in the past are defined
        loop->Frame();
    }
    void TearDown() override
    {
        captain = nullptr;
        account = nullptr;
        NetMsg::Reset();
        LoopbackNetMsgWorld::TearDown();
    }
    static void Apply(const std::string& body) { NetMsg::ApplyResponse(Json::Read(body), NetMsgResponse::New(nullptr)); }
    static std::string Activity(int id, const std::string& members = "")
    {
        return std::string(R"({"action":"update",")") + Protocol::ObjectType::kDailyActivity + R"(":{"id":)" + std::to_string(id) +
               (members.empty() ? "" : "," + members) + "}}";
    }

    Ref<Account> account;
    Ref<Character> captain;
};

TEST_F(DailyActivitiesTest, TheFourteenFieldsAreVisitedInOrder)
{
    const Ref<DailyActivity> activity = MakeActivity(3, 1, 1);
    activity->icon = ImageRef::New(String("icons/a"));
    const Json::Value saved = JsonSerializable::Serialize(activity.Get());
    std::vector<std::string> keys;
    if (const Json::ArrayDict* dict = saved.AsDict())
        for (int32_t i = 0; i < dict->get_Count(); ++i)
            keys.emplace_back(dict->KeyAt(i));
    EXPECT_EQ(keys, (std::vector<std::string>{Protocol::Response::kIdMember, ActivityKey::kDescription, ActivityKey::kExtraText, ActivityKey::kGoal, ActivityKey::kProgress,
                                              ActivityKey::kStatus, ActivityKey::kCategory, ActivityKey::kSortPriority, ActivityKey::kLifetime, ActivityKey::kIcon, ActivityKey::kArea, ActivityKey::kRewards,
                                              ActivityKey::kRequiredLevel, ActivityKey::kRarity}));
}

TEST_F(DailyActivitiesTest, ARegisteredServerObjectLoadsItsFieldsAndRaisesChangedOnlyWhenLoadedAgain)
{
    const Ref<RootObject> made = NetMsg::NewObject(String(Protocol::ObjectType::kDailyActivity));
    ASSERT_TRUE(ReravUveruv::As<DailyActivity>(made.Get()));
    EXPECT_EQ(made->GetObjectTypeName().ToUTF8(), Protocol::ObjectType::kDailyActivity);

    Apply(Activity(7, std::string("\"") + ActivityKey::kDescription + "\":\"Win 3 battles\",\"" + ActivityKey::kGoal + "\":3,\"" + ActivityKey::kProgress + "\":2,\"" +
                          ActivityKey::kCategory + "\":\"arena_rank\",\"" + ActivityKey::kSortPriority + "\":5,\"" + ActivityKey::kLifetime + "\":1,\"" + ActivityKey::kArea +
                          "\":\"arena\",\"" + ActivityKey::kRewards + "\":[{\"type\":3,\"id\":1}],\"" + ActivityKey::kRequiredLevel + "\":4,\"" + ActivityKey::kRarity + "\":2"));
    const Ref<DailyActivity> activity = ReravUveruv::As<DailyActivity>(NetMsg::FirstLiveInstance(String(Protocol::ObjectType::kDailyActivity)).Get());
    ASSERT_TRUE(activity);
    EXPECT_EQ(activity->id, 7);
    EXPECT_EQ(activity->description.ToUTF8(), "Win 3 battles");
    EXPECT_EQ(activity->goal, 3);
    EXPECT_EQ(activity->progress, 2);
    EXPECT_EQ(activity->category, ActivityCategory::ArenaRank);
    EXPECT_TRUE(activity->IsRankActivity());
    EXPECT_EQ(activity->sortPriority, 5);
    EXPECT_TRUE(activity->IsAchievement());
    EXPECT_EQ(activity->area.ToUTF8(), "arena");
    ASSERT_TRUE(activity->rewards);
    EXPECT_EQ(activity->rewards->GetLength(), 1u);
    EXPECT_EQ(activity->requiredLevel, 4);
    EXPECT_EQ(activity->rarity, 2);

    int changed = 0, deleted = 0;
    activity->Changed += ScriptRuntime::Delegate<void()>::From([&] { ++changed; });
    activity->Deleted += ScriptRuntime::Delegate<void()>::From([&] { ++deleted; });
    EXPECT_EQ(changed, 0) << "the first load raised none";
    Apply(Activity(7, std::string("\"") + ActivityKey::kProgress + "\":3"));
    EXPECT_EQ(changed, 1) << "a second load of the known id raises it once";
    EXPECT_EQ(activity->progress, 3);

    // A new id is a first load: its own Changed stays quiet.
    Apply(Activity(8));
    EXPECT_EQ(changed, 1);

    Apply(std::string(R"({"action":"delete",")") + Protocol::ObjectType::kDailyActivity + R"(":{"id":7}})");
    EXPECT_EQ(deleted, 1);
}

// A status the client cannot read as a text leaves the activity without one, however it was before,
// with one error line; a reload without a status keeps the one it has.
TEST_F(DailyActivitiesTest, AStatusThatIsNoTextLeavesNoneAndLogsOnce)
{
    const std::string status = std::string("\"") + ActivityKey::kStatus + "\":";
    const struct
    {
        const char* name;
        std::string members;
        std::string shown;
        int errors;
    } loads[] = {
        {"a text", status + "\"2 of 3 won\"", "2 of 3 won", 0},
        {"no status in a reload", std::string("\"") + ActivityKey::kGoal + "\":4", "2 of 3 won", 0},
        {"an object", status + "{\"unknown\":1}", "", 1},
        {"a text again", status + "\"back\"", "back", 0},
        {"a list", status + "[1,2]", "", 1},
    };
    for (const auto& load : loads)
    {
        SCOPED_TRACE(load.name);
        Apply(Activity(9, load.members));
        const Ref<DailyActivity> activity = ReravUveruv::As<DailyActivity>(NetMsg::FirstLiveInstance(String(Protocol::ObjectType::kDailyActivity)).Get());
        ASSERT_TRUE(activity);
        EXPECT_EQ(activity->status.IsNull() ? std::string() : activity->status.ToUTF8(), load.shown);
        EXPECT_EQ(log->TakeAll(0), load.errors);
    }
}

TEST_F(DailyActivitiesTest, TheCategoriesAndTheRankRuleComeFromTheNameTable)
{
    struct Case
    {
        int32_t value;
        bool rank;
    } const cases[] = {{2, false}, {10, false}, {11, false}, {12, true}, {13, false}, {14, true}, {15, true},
                       {100, false}, {101, false}, {102, false}, {200, false}, {201, false}, {999, false}};
    for (const Case& c : cases)
        EXPECT_EQ(DailyActivity::IsRankCategory(ActivityCategory(c.value)), c.rank) << c.value;
    EXPECT_EQ(int32_t(ActivityCategory::DailyLogin), 2);
    EXPECT_EQ(int32_t(ActivityCategory::BoostWindow), 10);
    EXPECT_EQ(int32_t(ActivityCategory::CadetChallenge), 11);
    EXPECT_EQ(int32_t(ActivityCategory::DailyMeta), 13);
    EXPECT_EQ(DailyActivity::CategoryName(ActivityCategory::MonthlyCard), MonthlyOffer::get_First()->Text(2).ToUTF8())
        << "the member named 100 carries the first card's entitlement symbol";
    EXPECT_EQ(DailyActivity::CategoryName(ActivityCategory::PremiumCard), MonthlyOffer::get_Second()->Text(2).ToUTF8());
    EXPECT_EQ(DailyActivity::CategoryName(ActivityCategory(999)), "999");
    EXPECT_TRUE(MakeActivity(1, 1, 1, ActivityCategory::DailyMeta)->IsDailyMeta());
}

TEST_F(DailyActivitiesTest, ShowableFollowsTheLevelAndTheCadetChallenge)
{
    const Ref<DailyActivity> task = MakeActivity(1, 0, 1);
    task->requiredLevel = 11;
    EXPECT_FALSE(task->Showable());
    task->requiredLevel = 10;
    EXPECT_TRUE(task->Showable());
    const Ref<DailyActivity> cadet = MakeActivity(1, 0, 1, ActivityCategory::CadetChallenge);
    EXPECT_EQ(cadet->Showable(), captain->HasActiveCadetChallenge());
    EXPECT_FALSE(cadet->Showable()) << "no cadet challenge runs";
}

TEST_F(DailyActivitiesTest, AnOrdinaryTaskIsClaimableOnlyAtItsGoalExactlyWithRewards)
{
    struct Case
    {
        const char* name;
        int32_t goal, progress;
        int rewards;
        int32_t requiredLevel;
        bool claimable;
    } const cases[] = {
        {"at the goal with a reward", 5, 5, 1, 0, true},
        {"below the goal", 5, 4, 1, 0, false},
        {"above the goal", 5, 6, 1, 0, false},
        {"at the goal with no reward left", 5, 5, 0, 0, false},
        {"above the captain's level", 5, 5, 1, 11, false},
    };
    for (const Case& c : cases)
    {
        const Ref<DailyActivity> task = MakeActivity(c.goal, c.progress, c.rewards);
        task->requiredLevel = c.requiredLevel;
        EXPECT_EQ(task->Claimable(), c.claimable) << c.name;
    }
    const Ref<DailyActivity> achievement = MakeActivity(2, 2, 1);
    achievement->lifetime = DailyActivity::Lifetime::Achievement;
    EXPECT_TRUE(achievement->Claimable());
}

TEST_F(DailyActivitiesTest, RankActivitiesNeedAProgressAboveZeroUpToTheGoal)
{
    EXPECT_FALSE(MakeActivity(5, 0, 1, ActivityCategory::ArenaRank)->Claimable()) << "unranked";
    EXPECT_TRUE(MakeActivity(5, 3, 1, ActivityCategory::ArenaRank)->Claimable());
    EXPECT_TRUE(MakeActivity(5, 5, 0, ActivityCategory::GauntletRank)->Claimable()) << "rewards are not asked";
    EXPECT_FALSE(MakeActivity(5, 6, 1, ActivityCategory::FleetRank)->Claimable());
}

TEST_F(DailyActivitiesTest, AStaleListBlocksTasksAndAchievementsButNotTheLoginTheBoostWindowOrRanks)
{
    const Ref<DailyActivity> task = MakeActivity(1, 1, 1);
    const Ref<DailyActivity> achievement = MakeActivity(1, 1, 1);
    achievement->lifetime = DailyActivity::Lifetime::Achievement;
    const Ref<DailyActivity> rank = MakeActivity(5, 3, 1, ActivityCategory::ArenaRank);
    const Ref<DailyActivity> login = MakeActivity(0, 0, 0, ActivityCategory::DailyLogin);
    const Ref<DailyActivity> boost = MakeActivity(0, 0, 0, ActivityCategory::BoostWindow);
    captain->dailyRewardsState = ScriptRuntime::New<DailyRewardsState>();
    captain->dailyRewardsState->nextRewardTime = Timestamp(Timestamp::Now() - 5.0f);
    const bool inWindow = Character::ReplayEnergy::InBoostWindow();

    captain->dailyActivitiesRefresh = Timestamp::FromOffset(600.0f);
    EXPECT_TRUE(task->Claimable());
    EXPECT_TRUE(achievement->Claimable());
    captain->dailyActivitiesRefresh = Timestamp(Timestamp::Now() - 1.0f);
    EXPECT_FALSE(task->Claimable()) << "stale until the list is refreshed";
    EXPECT_FALSE(achievement->Claimable());
    EXPECT_TRUE(rank->Claimable());
    EXPECT_TRUE(login->Claimable()) << "today's reward is due";
    EXPECT_EQ(boost->Claimable(), inWindow);

    captain->dailyRewardsState->nextRewardTime = Timestamp::FromOffset(600.0f);
    EXPECT_FALSE(login->Claimable()) << "today's reward not yet due";
}

TEST_F(DailyActivitiesTest, EntriesSortByClassThenPriorityAndTheirBarsRunFromZeroToOne)
{
    captain->dailyRewardsState = ScriptRuntime::New<DailyRewardsState>();
    captain->dailyRewardsState->nextRewardTime = Timestamp(Timestamp::Now() - 5.0f);
    const Ref<DailyActivity> loginDue = MakeActivity(0, 0, 0, ActivityCategory::DailyLogin);
    ASSERT_TRUE(loginDue->Claimable());
    struct Case
    {
        const char* name;
        Ref<DailyActivity> activity;
        int32_t sortOrder;
        float progress;
    } const cases[] = {
        {"monthly card", MakeActivity(0, 0, 0, ActivityCategory::MonthlyCard), 2147483647, 0.0f},
        {"premium card bonus", MakeActivity(0, 0, 0, ActivityCategory::PremiumCardBonus), 2147483647, 0.0f},
        {"daily meta, even fully claimed", MakeActivity(4, 1, 0, ActivityCategory::DailyMeta), 2147483646, 0.25f},
        {"login reward due", loginDue, 2147483645, 0.0f},
        {"boost window", MakeActivity(0, 0, 0, ActivityCategory::BoostWindow), 2147483644, 0.0f},
        {"claimable task", MakeActivity(3, 3, 1), 2147483643, 1.0f},
        {"claimable rank", MakeActivity(5, 2, 1, ActivityCategory::ArenaRank), 2147483643, 1.0f},
        {"unranked", MakeActivity(5, 0, 1, ActivityCategory::GauntletRank), 7, 0.0f},
        {"all rewards claimed", MakeActivity(3, 3, 0), -2147483647, 1.0f},
        {"in progress", MakeActivity(4, 3, 1), 7, 0.75f},
        {"no goal: an empty bar", MakeActivity(0, 2, 1), 7, 0.0f},
        {"negative goal: an empty bar", MakeActivity(-3, 2, 1), 7, 0.0f},
    };
    for (const Case& c : cases)
    {
        c.activity->sortPriority = 7;
        EXPECT_EQ(DailyActivityPrefab::SortOrder(*c.activity), c.sortOrder) << c.name;
        EXPECT_FLOAT_EQ(DailyActivityPrefab::ProgressValue(*c.activity), c.progress) << c.name;
    }
    captain->dailyRewardsState->nextRewardTime = Timestamp::FromOffset(600.0f);
    EXPECT_EQ(DailyActivityPrefab::SortOrder(*loginDue), -2147483647 - 1) << "a login reward not yet due goes last";
}

TEST_F(DailyActivitiesTest, MonthlyCardEntriesComeFromTheEntitlementsAmount)
{
    const auto card = [](const char* symbol, const char* amount) {
        const Ref<Entitlement> entitlement = ScriptRuntime::New<Entitlement>();
        entitlement->symbol = String(symbol);
        std::string params = std::string(R"([{")") + ActivityKey::kRewardIconParam + R"(":"icons/card"})";
        if (amount)
            params += std::string(R"(,{")") + ActivityKey::kRewardAmountParam + R"(":")" + amount + R"("})";
        entitlement->params = Json::Read(params + "]");
        return DailyActivity::CreateFromMonthlyCard(entitlement);
    };
    const Ref<DailyActivity> owned = card(Protocol::MonthlyCards::kFirst[1], "300");
    EXPECT_EQ(owned->category, ActivityCategory::MonthlyCard);
    ASSERT_TRUE(owned->rewards);
    ASSERT_EQ(owned->rewards->GetLength(), 1u);
    EXPECT_EQ((*owned->rewards)[0]->type, Reward::Type::Currency);
    EXPECT_EQ((*owned->rewards)[0]->quantity, 300);
    ASSERT_TRUE((*owned->rewards)[0]->icon);
    EXPECT_EQ(owned->goal, 300);
    EXPECT_EQ(owned->progress, 300);
    EXPECT_EQ(owned->rarity, 4);
    EXPECT_EQ(owned->id, 0);
    EXPECT_EQ(owned->description.ToUTF8() + owned->extraText.ToUTF8() + owned->status.ToUTF8(), "");
    ASSERT_TRUE(owned->icon);

    for (const char* amount : {"many", "", "12x", "99999999999"})
    {
        SCOPED_TRACE(amount);
        const Ref<DailyActivity> pack = card(Protocol::MonthlyCards::kSecond[1], amount);
        EXPECT_EQ(pack->category, ActivityCategory::PremiumCard);
        EXPECT_EQ((*pack->rewards)[0]->type, Reward::Type::Pack) << "not a number: the type-6 reward";
        EXPECT_EQ((*pack->rewards)[0]->quantity, 1);
        EXPECT_EQ(pack->goal, 1);
        EXPECT_EQ(pack->progress, 1);
        EXPECT_EQ(pack->rarity, 4);
        EXPECT_NE(pack->icon->path.ToUTF8(), owned->icon->path.ToUTF8()) << "the second fixed image";
    }
    EXPECT_EQ((*card(Protocol::MonthlyCards::kFirst[1], nullptr)->rewards)[0]->type, Reward::Type::Pack) << "a missing amount";

    const Ref<DailyActivity> advert = DailyActivity::CreateUnownedMonthlyCard();
    EXPECT_EQ(advert->category, ActivityCategory::MonthlyCardOffer);
    EXPECT_EQ(advert->goal, 0);
    EXPECT_EQ(advert->progress, 0);
    EXPECT_FALSE(advert->icon);
    ASSERT_EQ(advert->rewards->GetLength(), 1u);
    EXPECT_EQ((*advert->rewards)[0]->type, Reward::Type::Currency);
    EXPECT_EQ((*advert->rewards)[0]->quantity, 0);
    EXPECT_EQ(advert->rarity, 4);
}

TEST_F(DailyActivitiesTest, TheActivitiesFourRequestsAndTheDailyRewardsThreeReachTheServer)
{
    const std::vector<RequestCase> cases = {
        {"POST", ActivityKey::kCompletePath, [](auto ok, auto error) { DailyActivityMessages::Complete(41, ok, error); }, {{ActivityKey::kIdKey, "41"}}},
        {"GET", ActivityKey::kRefreshPath, [](auto ok, auto error) { DailyActivityMessages::Refresh(ok, error); }, {}},
        {"POST", ActivityKey::kProgressOneTimePath, [](auto ok, auto error) { DailyActivityMessages::ProgressOneTime(-3, ok, error); }, {{ActivityKey::kIdKey, "-3"}}},
        {"POST", ActivityKey::kBoostWithAdPath, [](auto ok, auto error) { DailyActivityMessages::BoostKaironsWithAd(ok, error); }, {}},
        {"POST", Protocol::DailyRewards::kClaimTodayPath, [](auto ok, auto error) { DailyRewardsMessages::ClaimToday(ok, error); }, {}},
        {"POST", Protocol::DailyRewards::kUpdateAllPath, [](auto ok, auto error) { DailyRewardsMessages::UpdateAll(ok, error); }, {}},
        {"POST", Protocol::DailyRewards::kUpdateSecondsPath, [](auto ok, auto error) { DailyRewardsMessages::UpdateSecondsUntilNextReward(ok, error); }, {}},
    };
    ExpectEachSent(cases);
}

// [SECTION] The wheel of chance's data and requests
namespace DropKey = Protocol::Wheel;

TEST_F(DailyActivitiesTest, TheWheelAndItsDropsLoadWithTheClaimedMarkCopiedIntoTheRewards)
{
    const Ref<ZelboWheel> wheel = ScriptRuntime::New<ZelboWheel>();
    JsonSerializable::Deserialize(wheel.Get(),
                                  Json::Read(std::string("{\"id\":4,\"") + DropKey::kCost + "\":{\"currency\":\"Veltrium\",\"amount\":25},\"" +
                                             DropKey::kRefreshIn + "\":300,\"" + DropKey::kDrops + "\":[{\"id\":1,\"" + DropKey::kDropReward +
                                             "\":{\"type\":3,\"id\":5},\"" + DropKey::kDropClaimed + "\":true},{\"id\":2,\"" + DropKey::kDropReward +
                                             "\":{\"type\":2,\"id\":6},\"" + DropKey::kDropClaimed + "\":false},{\"id\":3}]}"),
                                  1);
    EXPECT_EQ(wheel->id, 4);
    ASSERT_TRUE(wheel->cost);
    EXPECT_EQ(wheel->cost->amount, 25);
    EXPECT_NEAR(wheel->refreshAt.get_SecondsFromNow(), 300.0f, 5.0f);
    ASSERT_EQ(wheel->DropCount(), 3);
    const Ref<Drop> won = (*wheel->drops)[0], open = (*wheel->drops)[1], bare = (*wheel->drops)[2];
    ASSERT_TRUE(won->reward && open->reward);
    EXPECT_TRUE(won->claimed);
    EXPECT_TRUE(won->reward->hasClaimedState);
    EXPECT_TRUE(won->reward->claimed);
    EXPECT_TRUE(open->reward->hasClaimedState);
    EXPECT_FALSE(open->reward->claimed);
    EXPECT_FALSE(bare->reward) << "a drop without a reward loads alone";
}

TEST_F(DailyActivitiesTest, TheWheelsRequestsAreAViewASpinOfThePriceAndALootPreview)
{
    captain->zelboWheel = ScriptRuntime::New<ZelboWheel>();
    captain->zelboWheel->cost = Cost::Make(25, Currency::Veltrium);
    const std::vector<RequestCase> cases = {
        {"GET", DropKey::kViewPath, [](auto ok, auto error) { ZelboMessages::View(ok, error); }, {}},
        {"POST", DropKey::kSpinPath, [](auto ok, auto error) { ZelboMessages::Spin(ok, error); }, {{DropKey::kPriceKey, "25"}}},
        {"GET", DropKey::kPreviewPath, [](auto ok, auto error) { LootMessages::GetZelboPreviewLoot(String("a"), String("b"), 7, ok, error); },
         {{DropKey::kPreviewFirstKey, "a"}, {DropKey::kPreviewSecondKey, "b"}, {DropKey::kPreviewCountKey, "7"}}},
    };
    ExpectEachSent(cases);
}
}
}
