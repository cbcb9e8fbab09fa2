// The gauntlet loaded from hand-written JSON: its sixteen fields and what every load does after
// them, the HUD pips, the streak-keeping revive, the opponent choice, the loot box images and the
// jackpot avatar; and the class-wide state the fixtures and a forced restart drop.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/serialize/KeyRecordingStream.h"

#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/GauntletProtocol.h"
#include "game/features/arena/gauntlet/GauntletMarker.h"
#include "game/features/arena/RankReward.h"
#include "game/features/arena/gauntlet/ContestData.h"
#include "game/features/arena/gauntlet/Gauntlet.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/store/StoreTypes.h"
#include "game/ui/hud/HUD.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <set>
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
namespace Key = Protocol::GauntletMember;

Json::Value Parse(const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    EXPECT_TRUE(error.empty()) << error << " in " << json;
    return value;
}

void Load(ISerializable& record, const std::string& json) { JsonSerializable::Deserialize(&record, Parse(json), 0); }

// A contest crew member: its first skill's range starts at minimum.
std::string Member(int id, bool disabled, int debuff, int minimum)
{
    return R"({"crew_id":)" + std::to_string(id) + R"(,"disabled":)" + (disabled ? "true" : "false") + R"(,"debuff":)" +
           std::to_string(debuff) + R"(,"skills":[{"skill":"Research","min":)" + std::to_string(minimum) + R"(,"max":90}]})";
}

class GameGauntletTest : public GameWorld
{
protected:
    void TearDown() override
    {
        captain = nullptr;
        GameWorld::TearDown();
    }
    // The signed-in captain holding the gauntlet as its active one.
    Ref<Gauntlet> Active(const std::string& json = "{}")
    {
        const Ref<Account> account = FileAccount();
        if (!account->character)
            account->character = New<Character>();
        captain = account->character;
        const Ref<Gauntlet> gauntlet = New<Gauntlet>();
        Load(*gauntlet, json);
        captain->gauntlets = New<ScriptRuntime::List<Ref<Gauntlet>>>();
        captain->gauntlets->Add(gauntlet);
        return gauntlet;
    }
    Ref<Character> captain;
};

TEST_F(GameGauntletTest, ALoadVisitsTheSixteenFieldsInOrderThenClearsTheFlagsAndRedrawsThePips)
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("HUD"));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    const Ref<HUD> hud = host->AddComponent<HUD>();
    hud->gauntletMarker = host->AddComponent<GauntletMarkerPrefab>();

    const std::string json = R"({"descriptor":"season","gauntlet_id":7,"rank":12,"score":340,"state":"Running",
        "seconds_to_aux":5,"seconds_to_crew_refresh":600,"seconds_to_end":3600,"seconds_to_open":0,
        "refresh_cost":{"amount":50},"revive_cost":{"amount":20},"preserve_streak_cost":{"amount":80},
        "contest_data":{"primary_skill":"Research","contest_crew":[)" +
                             Member(1, false, 0, 10) + "," + Member(2, false, 0, 10) + "," + Member(3, true, 0, 10) + R"(]},
        "win_streak":4,"jackpot_crew":"jackpot_one","opponents":[{"player_id":31,"name":"Ilsa"}]})";
    const Ref<Gauntlet> gauntlet = New<Gauntlet>();
    gauntlet->timerResetPending = true;
    GauntletClassState::Get().needsUpdate = true;
    KeyRecordingStream keys(Parse(json), 0);
    gauntlet->Serialize(keys);

    EXPECT_EQ(keys.DistinctKeys(),
              (std::vector<std::string>{Key::kDescriptor, Key::kGauntletId, Key::kRank, Key::kScore, Key::kState, Key::kAuxTime,
                                        Key::kCrewRefreshTime, Key::kEndTime, Key::kOpenTime, Key::kRefreshCost, Key::kReviveCost,
                                        Key::kPreserveStreakCost, Key::kContest, Key::kWinStreak, Key::kJackpotCrew, Key::kOpponents}));
    EXPECT_EQ(gauntlet->descriptor.ToUTF8(), "season");
    EXPECT_EQ(gauntlet->gauntletId, 7);
    EXPECT_EQ(gauntlet->rank, 12);
    EXPECT_EQ(gauntlet->score, 340);
    EXPECT_EQ(gauntlet->state, GauntletState::Running);
    EXPECT_NEAR(gauntlet->crewRefreshTime.get_SecondsFromNow(), 600.0f, 1.0f);
    EXPECT_NEAR(gauntlet->endTime.get_SecondsFromNow(), 3600.0f, 1.0f);
    EXPECT_TRUE(gauntlet->auxTime.get_IsIncomplete());
    EXPECT_EQ(gauntlet->refreshCost->amount, 50);
    EXPECT_EQ(gauntlet->reviveCost->amount, 20);
    EXPECT_EQ(gauntlet->preserveStreakCost->amount, 80);
    ASSERT_TRUE(gauntlet->contest);
    EXPECT_EQ(gauntlet->contest->primarySkill, Skill::Research);
    EXPECT_EQ(gauntlet->winStreak, 4);
    EXPECT_EQ(gauntlet->jackpotCrewSymbol.ToUTF8(), "jackpot_one");
    ASSERT_TRUE(gauntlet->HasOpponents());
    EXPECT_EQ((*gauntlet->opponents)[0]->id, 31);

    EXPECT_FALSE(GauntletClassState::Get().needsUpdate);
    EXPECT_FALSE(gauntlet->timerResetPending);
    EXPECT_EQ(hud->gauntletMarker->pips, 2) << "running: the two able contest crew";

    Load(*gauntlet, R"({"state":"Ended"})");
    EXPECT_EQ(hud->gauntletMarker->pips, 1);
    EXPECT_EQ(gauntlet->gauntletId, 7) << "missing keys change nothing";
}

TEST_F(GameGauntletTest, TheStateTravelsByNameAndAnUnknownNameKeepsIt)
{
    const Ref<Gauntlet> gauntlet = New<Gauntlet>();
    const char* names[] = {"Open", "Entered", "Running", "Ended", "EndedFanfare", "Closed"};
    for (int value = 0; value < 6; ++value)
    {
        gauntlet->state = GauntletState(value);
        const Json::Value saved = JsonSerializable::Serialize(gauntlet.Get());
        EXPECT_EQ(std::string(saved.AsDict()->Find(Key::kState)->AsText()), names[value]);
        const Ref<Gauntlet> loaded = New<Gauntlet>();
        Load(*loaded, std::string(R"({"state":")") + names[value] + "\"}");
        EXPECT_EQ(loaded->state, GauntletState(value)) << names[value];
    }
    Load(*gauntlet, R"({"state":"running"})");
    EXPECT_EQ(gauntlet->state, GauntletState::Closed) << "names are case-sensitive; the value stays";
    EXPECT_TRUE(log->Take(0, Key::kState));
    Load(*gauntlet, R"({"state":2})");
    EXPECT_EQ(gauntlet->state, GauntletState::Running) << "a number is the value";
}

TEST_F(GameGauntletTest, PipsCountTheAbleCrewWhileRunningAndOneOnceEnded)
{
    const std::string crew = R"(,"contest_data":{"contest_crew":[)" + Member(1, false, 0, 10) + "," + Member(2, true, 0, 10) + "," +
                             Member(3, false, 2, 10) + "," + Member(4, false, 0, 0) + "," + R"({"crew_id":5,"skills":[]})" + "," +
                             Member(6, false, -1, 1) + "]}";
    const struct
    {
        const char* state;
        int pips;
    } cases[] = {{"Open", 0}, {"Entered", 0}, {"Running", 2}, {"Ended", 1}, {"EndedFanfare", 1}, {"Closed", 0}};
    for (const auto& c : cases)
    {
        const Ref<Gauntlet> gauntlet = New<Gauntlet>();
        Load(*gauntlet, std::string(R"({"state":")") + c.state + "\"" + crew + "}");
        EXPECT_EQ(gauntlet->GetHudPipCount(), c.pips) << c.state;
    }
    const Ref<Gauntlet> bare = New<Gauntlet>();
    bare->state = GauntletState::Running;
    EXPECT_EQ(bare->GetHudPipCount(), 0) << "no contest";
}

TEST_F(GameGauntletTest, TheRevivePreservesTheStreakOnlyRightAfterALostStreak)
{
    const Ref<Gauntlet> gauntlet = New<Gauntlet>();
    Load(*gauntlet, R"({"revive_cost":{"amount":20},"preserve_streak_cost":{"amount":80}})");
    const struct
    {
        int winStreak, previousStreak;
        bool preserves;
        int cost;
    } cases[] = {{0, 7, true, 80}, {3, 7, false, 20}, {0, 0, false, 20}, {3, 0, false, 20}};
    for (const auto& c : cases)
    {
        gauntlet->winStreak = c.winStreak;
        GauntletClassState::Get().previousStreak = c.previousStreak;
        EXPECT_EQ(gauntlet->CanPreserveStreak(), c.preserves) << c.winStreak << " after " << c.previousStreak;
        EXPECT_EQ(gauntlet->GetPostLossReviveCost()->amount, c.cost) << c.winStreak << " after " << c.previousStreak;
    }
}

TEST_F(GameGauntletTest, ChoosingAnOpponentTakesTheLastMatchKeepsAChoiceOnAMissAndClearsWithoutAPool)
{
    const Ref<Gauntlet> gauntlet = New<Gauntlet>();
    Load(*gauntlet, R"({"opponents":[{"player_id":4,"name":"first"},null,{"player_id":4,"name":"second"},{"player_id":5,"name":"other"}]})");
    EXPECT_TRUE(log->Take(0, "from null")) << "a null entry stays null";
    gauntlet->ChooseOpponent(4);
    ASSERT_TRUE(Gauntlet::GetChosenOpponent());
    EXPECT_EQ(Gauntlet::GetChosenOpponent()->name.ToUTF8(), "second");
    gauntlet->ChooseOpponent(99);
    EXPECT_EQ(Gauntlet::GetChosenOpponent()->name.ToUTF8(), "second") << "no match keeps the earlier choice";
    gauntlet->opponents = nullptr;
    gauntlet->ChooseOpponent(4);
    EXPECT_FALSE(Gauntlet::GetChosenOpponent());
}

TEST_F(GameGauntletTest, LootBoxKindsOneToFiveHaveTheirOwnImageAndEveryOtherKindTheDefault)
{
    std::set<std::string> images;
    for (int kind = 1; kind <= 5; ++kind)
        images.insert(Gauntlet::LootBox(kind)->path.ToUTF8());
    EXPECT_EQ(images.size(), 5u);
    for (int kind : {0, 6, -1, 1000})
    {
        EXPECT_EQ(Gauntlet::LootBox(kind)->path.ToUTF8(), Protocol::GauntletText::kLootBoxDefaultImage) << kind;
        EXPECT_FALSE(images.count(Gauntlet::LootBox(kind)->path.ToUTF8()));
    }
    const Ref<RankReward> bracket = ScriptRuntime::New<RankReward>();
    for (int kind : {3, 0})
    {
        bracket->lootBoxKind = kind;
        EXPECT_EQ(bracket->LootBoxImageRef()->path.ToUTF8(), Gauntlet::LootBox(kind)->path.ToUTF8()) << kind;
    }
}

TEST_F(GameGauntletTest, TheJackpotAvatarIsLookedUpByItsSymbolOrTheDefaultOne)
{
    const Ref<Gauntlet> gauntlet = Active();
    FileAccount()->crewAvatars = nullptr;
    EXPECT_FALSE(gauntlet->GetJackPotAvatar()) << "no avatar list";
    EXPECT_EQ(gauntlet->jackpotCrewSymbol.ToUTF8(), Protocol::GauntletText::kDefaultJackpotSymbol);

    const Ref<Account> account = FileAccount();
    account->crewAvatars = New<ScriptRuntime::List<Ref<CrewAvatar>>>();
    for (const char* symbol : {"ensign", Protocol::GauntletText::kDefaultJackpotSymbol, "jackpot_two"})
    {
        const Ref<CrewAvatar> avatar = New<CrewAvatar>();
        avatar->symbol = String(symbol);
        account->crewAvatars->Add(avatar);
    }
    EXPECT_EQ(gauntlet->GetJackPotAvatar(), (*account->crewAvatars)[1]);
    gauntlet->jackpotCrewSymbol = String("jackpot_two");
    EXPECT_EQ(gauntlet->GetJackPotAvatar(), (*account->crewAvatars)[2]);
    gauntlet->jackpotCrewSymbol = String("missing_one");
    EXPECT_FALSE(gauntlet->GetJackPotAvatar());
    EXPECT_TRUE(log->Take(0, "missing_one"));
}

TEST_F(GameGauntletTest, TheClassWideStateStartsFreshAfterAReset)
{
    GauntletClassState& state = GauntletClassState::Get();
    state.needsUpdate = false;
    state.pendingCallback = Gauntlet::GauntletCallback::From([] {});
    state.statusRequestsInFlight = 2;
    state.chosenOpponent = New<GauntletOpponent>();
    state.previousStreak = 9;
    ContestData::set_chosenCrewId(14);
    GauntletClassState::Reset();
    EXPECT_TRUE(state.needsUpdate);
    EXPECT_FALSE(state.pendingCallback);
    EXPECT_EQ(state.statusRequestsInFlight, 0);
    EXPECT_FALSE(Gauntlet::GetChosenOpponent());
    EXPECT_EQ(state.previousStreak, 0);
    EXPECT_EQ(ContestData::get_chosenCrewId(), -1);
}

TEST_F(GameGauntletTest, TheCaptainsListReloadedGivesNewGauntletsThatCheckTheirAvatarsAgain)
{
    const Ref<Gauntlet> first = Active(R"({"gauntlet_id":7})");
    first->avatarsChecked = true;
    NetMsg::StartedProcessingResponse();
    Load(*captain, R"({"gauntlets":[{"gauntlet_id":7,"rank":3}]})");
    NetMsg::FinishedProcessingResponse(nullptr);
    ASSERT_TRUE(captain->ActiveGauntlet());
    EXPECT_NE(captain->ActiveGauntlet(), first);
    EXPECT_FALSE(captain->ActiveGauntlet()->avatarsChecked);
    EXPECT_EQ(captain->ActiveGauntlet()->rank, 3);
    EXPECT_EQ(Gauntlet::Active(), captain->ActiveGauntlet());
}
}
}
