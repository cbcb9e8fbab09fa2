// The crew contest's data from hand-written JSON and the rules the client evaluates: the streak
// tiers' order and the next streak reward, the critical-hit chance, the skills a crew member
// contests with, the chosen crew member, the rank reward brackets, avatars, and one contest's
// results with the totals the reveal animates.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

Json::Value Parse(const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    EXPECT_TRUE(error.empty()) << error << " in " << json;
    return value;
}

template <class T>
Ref<T> Loaded(const std::string& json)
{
    const Ref<T> record = New<T>();
    JsonSerializable::Deserialize(record.Get(), Parse(json), 0);
    return record;
}

std::string Rolls(const std::vector<int>& values)
{
    std::string text = "[";
    for (size_t i = 0; i < values.size(); ++i)
        text += (i ? "," : "") + std::to_string(values[i]);
    return text + "]";
}

std::string Crits(size_t count)
{
    std::string text = "[";
    for (size_t i = 0; i < count; ++i)
        text += i ? ",false" : "true";
    return text + "]";
}

std::string Results(const std::vector<int>& player, const std::vector<int>& opponent, size_t playerCrits = 6, size_t opponentCrits = 6)
{
    return R"({"player_rolls":)" + Rolls(player) + R"(,"opponent_rolls":)" + Rolls(opponent) + R"(,"player_crits":)" + Crits(playerCrits) +
           R"(,"opponent_crits":)" + Crits(opponentCrits) + R"(,"points":15,"loot_box_kind":3,"loot":[{"symbol":"own"}]})";
}

class GameContestRulesTest : public GameWorld
{
protected:
    void TearDown() override
    {
        captain = nullptr;
        GameWorld::TearDown();
    }
    Ref<Character> Captain()
    {
        const Ref<Account> account = FileAccount();
        if (!account->character)
            account->character = New<Character>();
        captain = account->character;
        return captain;
    }
    Ref<Gauntlet> ActiveGauntlet(int winStreak)
    {
        const Ref<Gauntlet> gauntlet = New<Gauntlet>();
        gauntlet->winStreak = winStreak;
        Captain()->gauntlets = New<ScriptRuntime::List<Ref<Gauntlet>>>();
        captain->gauntlets->Add(gauntlet);
        return gauntlet;
    }
    void Avatars(std::initializer_list<const char*> symbols)
    {
        const Ref<Account> account = FileAccount();
        account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
        for (const char* symbol : symbols)
        {
            const Ref<CrewAvatar> avatar = New<CrewAvatar>();
            avatar->symbol = String(symbol);
            account->crewAvatars->Add(avatar);
        }
    }
    Ref<Character> captain;
};

TEST_F(GameContestRulesTest, LoadingPutsTheRepeatingTierFirstAndTheNextRewardFollowsTheTiers)
{
    std::vector<std::string> tiers = {R"({"streak":3,"loot_box_kind":1})", R"({"streak":5,"loot_box_kind":2})",
                                      R"({"streak":10,"repeat_every":5,"loot_box_kind":4})"};
    std::sort(tiers.begin(), tiers.end());
    do
    {
        const std::string json = R"({"streak_rewards":[)" + tiers[0] + "," + tiers[1] + "," + tiers[2] + "]}";
        const Ref<ContestData> contest = Loaded<ContestData>(json);
        ASSERT_EQ(contest->streakRewards->GetLength(), 3u);
        EXPECT_EQ((*contest->streakRewards)[0]->repeatEvery, 5) << json;
        EXPECT_EQ((*contest->streakRewards)[1]->streakThreshold, 3) << json;
        EXPECT_EQ((*contest->streakRewards)[2]->streakThreshold, 5) << json;

        const struct
        {
            int streak, winsToGo, kind;
        } cases[] = {{0, 3, 1}, {4, 1, 2}, {5, 1, 1} /* past the plain tiers, short of the repeating one */, {10, 5, 4}, {12, 3, 4}, {15, 5, 4}};
        for (const auto& c : cases)
        {
            const StreakRewardPreview next = contest->NextStreakRewardAt(c.streak);
            EXPECT_EQ(next.winsToGo, c.winsToGo) << "streak " << c.streak << " in " << json;
            EXPECT_EQ(next.lootBoxKind, c.kind) << "streak " << c.streak << " in " << json;
        }
    } while (std::next_permutation(tiers.begin(), tiers.end()));
}

TEST_F(GameContestRulesTest, TheStreakRewardUsesTheActiveStreakPlusTheOffsetAndFallsBackToOneWinOfKindOne)
{
    const Ref<ContestData> plain = Loaded<ContestData>(R"({"streak_rewards":[{"streak":5,"loot_box_kind":2},{"streak":3,"loot_box_kind":1}]})");
    ActiveGauntlet(7);
    EXPECT_EQ(plain->NextStreakReward(0).winsToGo, 1) << "above every plain tier";
    EXPECT_EQ(plain->NextStreakReward(0).lootBoxKind, 1);
    ActiveGauntlet(0);
    EXPECT_EQ(plain->NextStreakReward(4).winsToGo, 1) << "after a loss the offset is the lost streak";
    EXPECT_EQ(plain->NextStreakReward(4).lootBoxKind, 2);

    const Ref<ContestData> none = Loaded<ContestData>(R"({"streak_rewards":[]})");
    EXPECT_EQ(none->NextStreakReward(0).winsToGo, 1);
    EXPECT_EQ(none->NextStreakReward(0).lootBoxKind, 1);
}

TEST_F(GameContestRulesTest, TiersOfOneKeyKeepTheirOrder)
{
    const Ref<ContestData> contest = Loaded<ContestData>(R"({"streak_rewards":[{"streak":3,"loot_box_kind":1},{"streak":2,"repeat_every":4,"loot_box_kind":5},
        {"streak":3,"loot_box_kind":2},null,{"streak":2,"repeat_every":4,"loot_box_kind":6},{"streak":3,"loot_box_kind":3}]})");
    EXPECT_TRUE(log->Take(0, "from null"));
    std::vector<int> kinds;
    for (size_t i = 0; i < contest->streakRewards->GetLength(); ++i)
        kinds.push_back((*contest->streakRewards)[i] ? (*contest->streakRewards)[i]->lootBoxKind : -1);
    EXPECT_EQ(kinds, (std::vector<int>{5, 6, 1, 2, 3, -1}));
}

TEST_F(GameContestRulesTest, TheCriticalChanceIsFivePlusTheBonusOfEachBonusTraitTheCrewMemberHas)
{
    const Ref<Crew> crew = New<Crew>();
    crew->traits = New<ScriptRuntime::List<String>>();
    crew->hiddenTraits = New<ScriptRuntime::List<String>>();
    const Ref<ContestData> contest = Loaded<ContestData>(R"({"traits":["brave","sly","calm"]})");
    EXPECT_EQ(contest->critBonusPerTrait, 20) << "absent from the data";
    EXPECT_EQ(contest->GetCritChance(crew), 5);
    crew->traits->Add(String("brave"));
    crew->hiddenTraits->Add(String("calm"));
    crew->traits->Add(String("loud"));
    EXPECT_EQ(contest->GetCritChance(crew), 45) << "either trait list";
    contest->critBonusPerTrait = 7;
    EXPECT_EQ(contest->GetCritChance(crew), 19);
    EXPECT_EQ(contest->GetCritChance(nullptr), 5);

    AddUnlockFeature("gauntlet", 1);
    ConfigFromServer::get_Instance()->crewTraitNames = New<ScriptRuntime::Dictionary<String, String>>();
    ConfigFromServer::get_Instance()->crewTraitNames->Add(String("calm"), String("Calm"));
    const Ref<ScriptRuntime::Array<String>> names = contest->GetTraitsOnCrew(crew);
    ASSERT_EQ(names->GetLength(), 2u);
    EXPECT_EQ((*names)[0].ToUTF8(), "brave") << "no display name: the symbol";
    EXPECT_EQ((*names)[1].ToUTF8(), "Calm");
}

TEST_F(GameContestRulesTest, ContestSkillsPutThePrimaryFirstAndMockTheMissingOnes)
{
    const Ref<ContestData> contest = Loaded<ContestData>(R"({"primary_skill":"Research","secondary_skill":"Healing"})");
    const auto describe = [](const Ref<ContestCrewSkillArray>& skills) {
        std::string text;
        for (size_t i = 0; i < skills->GetLength(); ++i)
            text += (i ? " " : "") + std::to_string(int((*skills)[i]->skill)) + ":" + std::to_string((*skills)[i]->minProficiency) + "-" +
                    std::to_string((*skills)[i]->maxProficiency);
        return text;
    };
    const struct
    {
        const char* skills;
        const char* mock;
        const char* plain;
    } cases[] = {
        {R"([{"skill":"Defense","min":1,"max":2}])", "2:0-0 6:0-0", ""},
        {R"([{"skill":"Healing","min":3,"max":9}])", "2:0-0 6:3-9", "6:3-9"},
        {R"([{"skill":"Research","min":4,"max":8}])", "2:4-8 6:0-0", "2:4-8"},
        {R"([{"skill":"Healing","min":3,"max":9},{"skill":"Research","min":4,"max":8}])", "2:4-8 6:3-9", "2:4-8 6:3-9"},
        {"null", "2:0-0 6:0-0", ""},
    };
    for (const auto& c : cases)
    {
        const Ref<ContestCrew> member = Loaded<ContestCrew>(std::string(R"({"crew_id":1,"skills":)") + c.skills + "}");
        EXPECT_EQ(describe(contest->GetContestSkillsForCrew(member, true)), c.mock) << c.skills;
        EXPECT_EQ(describe(contest->GetContestSkillsForCrew(member, false)), c.plain) << c.skills;
    }
    EXPECT_EQ(describe(contest->GetContestSkillsForCrew(nullptr, true)), "2:0-0 6:0-0");
}

TEST_F(GameContestRulesTest, TheChosenCrewMemberIsFoundByIdUntilTheServerDropsIt)
{
    const Ref<ContestData> contest = Loaded<ContestData>(R"({"contest_crew":[{"crew_id":11},{"crew_id":12}]})");
    EXPECT_FALSE(contest->GetChosenCrew()) << "before a choice";
    contest->ChooseCrew(1);
    ASSERT_TRUE(contest->GetChosenCrew());
    EXPECT_EQ(contest->GetChosenCrew()->id, 12);
    EXPECT_EQ(Loaded<ContestData>(R"({"contest_crew":[{"crew_id":12}]})")->GetChosenCrew()->id, 12) << "the choice is class-wide";
    JsonSerializable::Deserialize(contest.Get(), Parse(R"({"contest_crew":[{"crew_id":11},{"crew_id":13}]})"), 0);
    EXPECT_FALSE(contest->GetChosenCrew());
    contest->ChooseCrew(5);
    EXPECT_EQ(ContestData::get_chosenCrewId(), -1) << "a position outside the crew chooses nobody";
}

TEST_F(GameContestRulesTest, ARankFindsTheFirstBracketHoldingItAndNoneOutside)
{
    const Ref<ContestData> contest = Loaded<ContestData>(
        R"({"rank_rewards":[{"first_rank":1,"last_rank":1,"loot_box_kind":5,"quantity":3},{"first_rank":2,"last_rank":10,"loot_box_kind":4},
            {"first_rank":5,"last_rank":50,"loot_box_kind":2}]})");
    const struct
    {
        int rank, kind;
    } cases[] = {{1, 5}, {2, 4}, {10, 4}, {11, 2}, {50, 2}, {51, 0}, {0, 0}, {-1, 0}};
    for (const auto& c : cases)
    {
        const Ref<RankReward> bracket = contest->GetRewardDescriptionForRank(c.rank);
        EXPECT_EQ(bracket ? bracket->lootBoxKind : 0, c.kind) << "rank " << c.rank;
    }
    EXPECT_EQ(contest->GetRewardDescriptionForRank(1)->quantity, 3);
}

TEST_F(GameContestRulesTest, AvatarsAndTheOpponentsFighterAreLookedUpWithTheirFallbacks)
{
    const Ref<ContestCrew> member = Loaded<ContestCrew>(R"({"crew_id":1,"symbol":"medic"})");
    EXPECT_FALSE(member->GetAvatar()) << "no list";
    Avatars({});
    EXPECT_FALSE(member->GetAvatar()) << "an empty list gives none rather than reading past it";
    Avatars({"pilot", "medic"});
    EXPECT_EQ(member->GetAvatar()->symbol.ToUTF8(), "medic");
    member->symbol = String("cook");
    EXPECT_EQ(member->GetAvatar()->symbol.ToUTF8(), "pilot") << "a miss gives the first";
    EXPECT_TRUE(log->Take(0, "cook"));

    EXPECT_EQ(Loaded<CrewContestOpponentData>(R"({"contest_crew":[{"crew_id":1},{"crew_id":2,"selected":true}]})")->GetContestCrew()->id, 2);
    EXPECT_FALSE(Loaded<CrewContestOpponentData>(R"({"contest_crew":[{"crew_id":1}]})")->GetContestCrew());
    EXPECT_TRUE(log->Take(0, Protocol::GauntletText::kNoSelectedCrew));
    EXPECT_FALSE(Loaded<CrewContestOpponentData>(R"({"contest_crew":[]})")->GetContestCrew());
    EXPECT_TRUE(log->Take(0, Protocol::GauntletText::kNoOpponentCrew));
}

TEST_F(GameContestRulesTest, TheGreaterSumOfSixRollsWinsAndTheBarsScaleByTheLargerTotal)
{
    const struct
    {
        std::vector<int> player, opponent;
        bool won;
        int maxTotal;
    } cases[] = {
        {{10, 10, 10, 10, 10, 10}, {9, 9, 9, 9, 9, 9}, true, 60},
        {{10, 10, 10, 10, 10, 10}, {10, 10, 10, 10, 10, 10}, false, 60}, // a tie loses
        {{0, 0, 0, 0, 0, 0}, {1, 1, 1, 1, 1, 1}, false, 6},
        {{0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0}, false, 1},
        {{1, 1, 1, 1, 1, 1, 500}, {2, 2, 2, 2, 2, 2}, false, 12}, // a seventh roll is not read
    };
    for (const auto& c : cases)
    {
        const Ref<CrewContestResults> results = Loaded<CrewContestResults>(Results(c.player, c.opponent));
        EXPECT_TRUE(results->IsComplete());
        EXPECT_EQ(results->PlayerWon(), c.won) << Rolls(c.player);
        const RollResults totals(results);
        EXPECT_EQ(totals.maxTotal, c.maxTotal) << Rolls(c.player);
    }

    const RollResults zero(Loaded<CrewContestResults>(Results({0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 0, 0})));
    for (int count : {0, 1, 6})
        for (size_t i = 0; i < 4; ++i)
            EXPECT_EQ((*zero.getVerticalBarSizes(count))[i], 0.0f) << count;

    const RollResults bars(Loaded<CrewContestResults>(Results({10, 20, 30, 0, 0, 0}, {5, 5, 5, 5, 5, 35})));
    const auto three = bars.getVerticalBarSizes(3);
    EXPECT_EQ(std::vector<float>(three->begin(), three->end()), (std::vector<float>{60, 15, 1.0f, 0.25f}));
    const auto all = bars.getVerticalBarSizes(9);
    EXPECT_EQ(std::vector<float>(all->begin(), all->end()), (std::vector<float>{60, 60, 1.0f, 1.0f})) << "at most six rolls";
    const auto none = bars.getVerticalBarSizes(0);
    EXPECT_EQ(std::vector<float>(none->begin(), none->end()), (std::vector<float>{0, 0, 0, 0}));
}

TEST_F(GameContestRulesTest, AContestAnswerWithoutSixRollsAndFlagsASideIsRefusedAndACompleteOneIsKept)
{
    const Ref<Gauntlet> gauntlet = ActiveGauntlet(2);
    // The results object, and a second data object when given.
    const auto answer = [](const std::string& results, const std::string& second = "") {
        const Ref<NetMsgResponse> response = NetMsgResponse::New(nullptr);
        response->AddResponseData(Parse(std::string(R"({")") + Protocol::ContestMember::kResults + R"(":)" + results + "}"));
        if (!second.empty())
            response->AddResponseData(Parse(second));
        return response;
    };
    const std::vector<int> six = {1, 2, 3, 4, 5, 6};
    const std::vector<std::string> shortOnes = {Results({1, 2, 3, 4, 5}, six), Results(six, {1, 2, 3, 4, 5}), Results(six, six, 5, 6),
                                                Results(six, six, 6, 5), R"({"player_rolls":[1,2,3,4,5,6]})"};
    for (const std::string& results : shortOnes)
    {
        EXPECT_FALSE(CrewContestResults::Receive(answer(results))) << results;
        EXPECT_TRUE(log->Take(0, Protocol::GauntletText::kShortResults));
        EXPECT_FALSE(gauntlet->lastResults);
    }
    EXPECT_FALSE(CrewContestResults::Receive(nullptr));
    EXPECT_TRUE(log->Take(0, Protocol::GauntletText::kShortResults));

    const Ref<CrewContestResults> kept = CrewContestResults::Receive(answer(Results(six, six)));
    ASSERT_TRUE(kept);
    EXPECT_EQ(gauntlet->lastResults, kept);
    EXPECT_EQ(kept->pointsGained, 15);
    EXPECT_EQ(kept->lootBoxKind, 3);
    ASSERT_EQ(kept->loot->Count(), 1);
    EXPECT_EQ((*kept->loot)[0]->symbol.ToUTF8(), "own") << "no answer rewards: the results' own loot";

    const Ref<CrewContestResults> rewarded =
        CrewContestResults::Receive(answer(Results(six, six), R"({"rewards":{"loot":[{"symbol":"a"},{"symbol":"b"}]}})"));
    ASSERT_TRUE(rewarded);
    ASSERT_EQ(rewarded->loot->Count(), 2);
    EXPECT_EQ((*rewarded->loot)[1]->symbol.ToUTF8(), "b") << "the answer's rewards replace the loot";
}
}
}
