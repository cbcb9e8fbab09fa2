// The voyage records: hand-written JSON loads and saves in the tables' order, the aggregates'
// skills and values, a voyage's side effects only for the keys sent, the state rules and the
// queries, the reward lists and the entry time.
#include "tests/game/features/voyages/VoyageWorld.h"

#include "game/core/json/ArrayDict.h"
#include "game/core/protocol/ItemsProtocol.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/core/protocol/VoyageProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/items/Rewards.h"
#include "game/features/social/Social.h"
#include "game/features/store/StoreTypes.h"
#include "game/features/voyages/VoyageService.h"

#include "tests/Shared/TestPaths.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
namespace Key = Protocol::Voyage;
namespace Keys = Protocol::CaptainNotification;
const std::vector<const char*> kVoyageFamilies = {Keys::kVoyageDyingFamily, Keys::kVoyageDilemmaFamily, Keys::kVoyageRecalledFamily};

std::string VoyageFixture(const char* name)
{
    return korvotest::ReadFileBytes(korvotest::SourceDir() + "/tests/game/features/voyages/Fixtures/" + name);
}

// The members of a saved record, in order.
std::vector<std::string> SavedKeys(ISerializable* record)
{
    const Json::Value saved = JsonSerializable::Serialize(record);
    std::vector<std::string> keys;
    if (const Json::ArrayDict* dict = saved.AsDict())
        for (int32_t i = 0; i < dict->get_Count(); ++i)
            keys.emplace_back(dict->KeyAt(i));
    return keys;
}

template <class T>
Ref<T> Loaded(const std::string& json)
{
    // As a response applies it: what its records queue runs once it is applied.
    const Ref<T> record = New<T>();
    NetMsg::StartedProcessingResponse();
    EXPECT_TRUE(JsonSerializable::Deserialize(record.Get(), Json::Read(json), 1));
    NetMsg::FinishedProcessingResponse(nullptr);
    return record;
}

// A reward list of n entries with ids from first.
Ref<LootList> Loot(int n, int32_t first)
{
    const Ref<LootList> loot = New<LootList>();
    for (int i = 0; i < n; ++i)
    {
        const Ref<Reward> reward = New<Reward>();
        reward->id = first + i;
        loot->Add(reward);
    }
    return loot;
}

std::vector<int32_t> Ids(const Ref<LootList>& loot)
{
    std::vector<int32_t> ids;
    for (int32_t i = 0; loot && i < loot->Count(); ++i)
        ids.push_back((*loot)[i]->id);
    return ids;
}

class VoyageModelTest : public VoyageWorld
{
protected:
    void SetUp() override
    {
        VoyageWorld::SetUp();
        DefineReminders({{Keys::kVoyageDying, Keys::kVoyageDyingFamily, false},
                         {Keys::kVoyageDilemma, Keys::kVoyageDilemmaFamily, false},
                         {Keys::kVoyageRecalled, Keys::kVoyageRecalledFamily, false}});
        Restart();
    }
    // A sentinel under each voyage family, so that the cancels show.
    static void Restart() { PlaceReminderSentinels(kVoyageFamilies); }
    // "cancel <family>" of the OS notifications cancelled, then "schedule <name> <delay>" of those
    // scheduled since the last restart.
    static std::vector<std::string> NotificationLog()
    {
        std::vector<std::string> log;
        for (const std::string& c : CancelledReminderFamilies(kVoyageFamilies))
            if (c.size() > 3 && c.compare(c.size() - 3, 3, " os") == 0)
                log.push_back("cancel " + c.substr(0, c.size() - 3));
        for (const std::string& s : ScheduledDefinitions())
            if (s.size() > 3 && s.compare(s.size() - 3, 3, " os") == 0)
                log.push_back("schedule " + s.substr(0, s.size() - 3));
        return log;
    }
};

// [SECTION] Loading and saving
TEST_F(VoyageModelTest, AHandWrittenVoyageLoadsEveryFieldAndSavesThemInTableOrder)
{
    const Ref<Voyage> voyage = Loaded<Voyage>(VoyageFixture("voyage.json"));
    EXPECT_EQ(voyage->id, 41);
    EXPECT_EQ(voyage->name.ToUTF8(), "Into the Expanse");
    EXPECT_EQ(voyage->shipId, 7);
    EXPECT_EQ(voyage->state, Voyage::State::Recalled);
    EXPECT_EQ(voyage->maxHp, 2500);
    EXPECT_EQ(voyage->hp, 1500);
    EXPECT_EQ(voyage->serverCount, 12);
    EXPECT_FLOAT_EQ(voyage->duration, 3600.5f);
    EXPECT_FLOAT_EQ(voyage->recallTimeLeft, 90.25f);
    EXPECT_EQ(voyage->reviveCost->amount, 300);
    EXPECT_EQ(voyage->speedupCost->amount, 40);
    EXPECT_EQ(Ids(voyage->pendingRewards->loot), (std::vector<int32_t>{1, 2}));
    ASSERT_EQ(voyage->crewSlots->Count(), 2);
    EXPECT_EQ((*voyage->crewSlots)[0]->skill, Skill::Leadership);
    ASSERT_TRUE((*voyage->crewSlots)[0]->seatedCrew);
    EXPECT_EQ((*voyage->crewSlots)[0]->seatedCrew->id, 12);
    EXPECT_FALSE((*voyage->crewSlots)[1]->seatedCrew) << "a null seat stays null";
    EXPECT_EQ(voyage->skills->primarySkill, Skill::Defense);
    EXPECT_EQ(voyage->skills->secondarySkill, Skill::Healing);
    EXPECT_EQ(voyage->shipTrait.ToUTF8(), "explorer");
    ASSERT_TRUE(voyage->dilemma);
    EXPECT_EQ(voyage->dilemma->id, 9);
    EXPECT_EQ(voyage->dilemma->state, DilemmaState::Unresolved);
    ASSERT_EQ(voyage->dilemma->resolutions->Count(), 2);
    EXPECT_TRUE((*voyage->dilemma->resolutions)[1]->locked);
    EXPECT_TRUE(voyage->HasUnresolvedDilemma());
    EXPECT_EQ(voyage->secondsBetweenDilemmas, 7200);
    EXPECT_EQ(voyage->get_SecondsTilDeath(), 9000);
    EXPECT_FLOAT_EQ(voyage->secondsSinceDilemma, 1800.5f);
    EXPECT_TRUE(voyage->get_FirstLeave());
    EXPECT_EQ(voyage->get_SecondsTilNextEvent(), 25);

    const std::vector<std::string> order = {Key::kId,          Key::kName,           Key::kDetail,
                                            Key::kShipId,      Key::kShipName,       Key::kState,
                                            Key::kMaxHp,       Key::kHp,             Key::kServerCount,
                                            Key::kDuration,    Key::kRecallTimeLeft, Key::kReviveCost,
                                            Key::kSpeedupCost, Key::kPendingRewards, Key::kGrantedRewards,
                                            Key::kCrewSlots,   Key::kSkills,         Key::kShipTrait,
                                            Key::kSkillAggregates, Key::kDilemma,    Key::kSecondsBetweenDilemmas,
                                            Key::kSecondsTilDeath, Key::kSecondsSinceDilemma, Key::kFirstLeave,
                                            Key::kSecondsTilNextEvent};
    ASSERT_EQ(order.size(), 25u);
    EXPECT_EQ(SavedKeys(voyage.Get()), order);

    const Ref<Voyage> again = Loaded<Voyage>(Json::Write(JsonSerializable::Serialize(voyage.Get())));
    EXPECT_EQ(Json::Write(JsonSerializable::Serialize(again.Get())), Json::Write(JsonSerializable::Serialize(voyage.Get())))
        << "what is saved loads back to the same record";
}

TEST_F(VoyageModelTest, TheDescriptionLogAndSummaryLoadAndSaveInTheirTablesOrder)
{
    const Ref<VoyageDescription> description = Loaded<VoyageDescription>(VoyageFixture("description.json"));
    EXPECT_EQ(description->symbol.ToUTF8(), "deep_space");
    ASSERT_EQ(description->crewSlots->Count(), 3);
    EXPECT_EQ((*description->crewSlots)[2]->skill, Skill::Healing);
    EXPECT_EQ((*description->crewSlots)[1]->trait.ToUTF8(), "navigator");
    EXPECT_EQ(SavedKeys(description.Get()), (std::vector<std::string>{Key::kId, Key::kSymbol, Key::kName, Key::kDetail, Key::kShipTrait,
                                                                       Key::kSkills, Key::kCrewSlots}));
    EXPECT_EQ(SavedKeys((*Loaded<Voyage>(VoyageFixture("voyage.json"))->crewSlots)[0].Get()),
              (std::vector<std::string>{Key::kSymbol, Key::kName, Key::kSkill, Key::kTrait, Key::kCrew}))
        << "a seated seat; an empty one writes no crew";

    const Ref<NarrativeLog> log = Loaded<NarrativeLog>(VoyageFixture("log.json"));
    ASSERT_EQ(log->events->Count(), 3);
    const Ref<NarrativeEvent> storm = (*log->events)[1];
    EXPECT_EQ(storm->index, 2);
    EXPECT_EQ(storm->value, 3);
    ASSERT_TRUE(storm->skillCheck);
    EXPECT_EQ(storm->skillCheck->skill, Skill::Engineering);
    EXPECT_FALSE(storm->skillCheck->passed);
    ASSERT_EQ(storm->crewSymbols->GetLength(), 2u);
    EXPECT_EQ((*storm->crewSymbols)[1].ToUTF8(), "mira");
    EXPECT_EQ(storm->time, 1700000000);
    EXPECT_FALSE((*log->events)[0]->skillCheck) << "a null check stays null";
    EXPECT_FALSE((*log->events)[0]->rewards);
    EXPECT_EQ(SavedKeys(storm.Get()), (std::vector<std::string>{Key::kIndex, Key::kText, Key::kValue, Key::kEncounterType, Key::kSkillCheck,
                                                                 Key::kCrew, Key::kTime, Key::kRewards}));
    EXPECT_EQ(SavedKeys(log.Get()), (std::vector<std::string>{Key::kEvents}));

    const Ref<VoyageSummary> summary = Loaded<VoyageSummary>(VoyageFixture("summary.json"));
    ASSERT_TRUE(summary->skillChecks);
    ASSERT_EQ(summary->skillChecks->Count(), 2);
    Ref<VoyageSkillCheckSummary> research;
    ASSERT_TRUE(summary->skillChecks->TryGetValue(SkillUtil::ToString(Skill::Research), research));
    EXPECT_EQ(research->total, 7);
    EXPECT_EQ(research->passed, 5);
    EXPECT_EQ(summary->dilemmas->total, 4);
    EXPECT_EQ(Ids(summary->rewards->loot), (std::vector<int32_t>{8}));
    EXPECT_EQ(SavedKeys(summary.Get()), (std::vector<std::string>{Key::kSkillChecks, Key::kDilemmas, Key::kRewards}));
}

TEST_F(VoyageModelTest, TheFlavourLinesLoadWithTheCaptain)
{
    const Ref<VoyageSummaryFlavor> flavor = New<VoyageSummaryFlavor>();
    ASSERT_TRUE(flavor->get_Summaries());
    EXPECT_EQ(flavor->get_Summaries()->Count(), 0);
    Load(*flavor, std::string(R"({")") + Key::kFlavorAmount + R"(": 3, ")" + Key::kSummaries + R"(": [{")" + Key::kName + R"(": "Stars charted", ")" +
                      Key::kMin + R"(": 5, ")" + Key::kMax + R"(": 6}]})");
    EXPECT_EQ(flavor->get_FlavorAmount(), 3);
    ASSERT_EQ(flavor->get_Summaries()->Count(), 1);
    const Ref<Voyages::Summary> line = (*flavor->get_Summaries())[0];
    EXPECT_EQ(line->get_Name().ToUTF8(), "Stars charted");
    EXPECT_EQ(line->get_Min(), 5);
    EXPECT_EQ(line->get_Max(), 6);
    EXPECT_EQ(SavedKeys(flavor.Get()), (std::vector<std::string>{Key::kFlavorAmount, Key::kSummaries}));
}

TEST_F(VoyageModelTest, TheSixAggregatesAreVisitedForSkills123465AndValuedCorePlusHalfTheRange)
{
    EXPECT_EQ(std::vector<Skill>(std::begin(VoyageSkillAggregates::kOrder), std::end(VoyageSkillAggregates::kOrder)),
              (std::vector<Skill>{Skill(1), Skill(2), Skill(3), Skill(4), Skill(6), Skill(5)}));
    const Ref<Voyage> voyage = Loaded<Voyage>(VoyageFixture("voyage.json"));
    const Ref<VoyageSkillAggregates> aggregates = voyage->skillAggregates;
    ASSERT_TRUE(aggregates);
    EXPECT_EQ(aggregates->Get(Skill(6))->core, 60) << "the fifth record belongs to skill 6";
    EXPECT_EQ(aggregates->Get(Skill(5))->core, 50) << "the sixth to skill 5";
    EXPECT_EQ(aggregates->VoyageValue(Skill(3)), 265) << "250 + (10 + 21) / 2";
    EXPECT_EQ(aggregates->VoyageValue(Skill::None), 0);
    const std::vector<std::string> keys = {
#define KORVO_VOYAGE_AGGREGATE_KEY(skill, key) key,
        KORVO_VOYAGE_AGGREGATES(KORVO_VOYAGE_AGGREGATE_KEY)
#undef KORVO_VOYAGE_AGGREGATE_KEY
    };
    EXPECT_EQ(SavedKeys(aggregates.Get()), keys);

    struct Case
    {
        int32_t core, min, max, value;
    } const cases[] = {
        {100, 20, 41, 130}, {100, 21, 41, 131}, {250, 10, 21, 265}, {10, 1, 2, 11}, {0, -3, 0, -1}, // truncated toward zero
        {INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX},                                                  // bad input: clamped
    };
    for (const Case& c : cases)
    {
        SkillValue value;
        value.core = c.core;
        value.min = c.min;
        value.max = c.max;
        EXPECT_EQ(VoyageSkillValue(value), c.value) << c.core << " " << c.min << " " << c.max;
    }
}

TEST_F(VoyageModelTest, ANewVoyageWaitsOneSecondBetweenDilemmasWithEmptyRewardsCostsAndSeats)
{
    const Ref<Voyage> voyage = New<Voyage>();
    EXPECT_EQ(voyage->secondsBetweenDilemmas, 1);
    ASSERT_TRUE(voyage->pendingRewards && voyage->grantedRewards && voyage->reviveCost && voyage->speedupCost && voyage->crewSlots);
    EXPECT_EQ(voyage->reviveCost->amount, 0);
    EXPECT_EQ(voyage->crewSlots->Count(), 0);
    EXPECT_EQ(voyage->state, Voyage::State::None);
    EXPECT_FALSE(voyage->dilemma);
    EXPECT_EQ(voyage->GetObjectTypeName().ToUTF8(), Protocol::ObjectType::kVoyage);
    EXPECT_EQ(New<VoyageDescription>()->crewSlots->Count(), 0);
    EXPECT_EQ(New<NarrativeLog>()->events->Count(), 0);
    EXPECT_TRUE(New<Dilemma>()->rewards);
}

// [SECTION] Side effects
TEST_F(VoyageModelTest, SideEffectsRunOnlyForTheKeysPresent)
{
    const std::string state = std::string(R"({")") + Key::kState + R"(": )";
    struct Case
    {
        const char* name;
        std::string json;
        std::vector<std::string> effects;
        Voyage::State stateAfter;
    } const cases[] = {
        {"hp alone", std::string(R"({")") + Key::kHp + R"(": 5})", {"hp 5"}, Voyage::State::Started},
        {"state by name", state + "\"" + EnumNames<VoyageState>::kValues[2].first + "\"}", {"state 2"}, Voyage::State::Failed},
        {"state by number", state + "4}", {"state 4"}, Voyage::State::Completed},
        {"unknown state name", state + R"("adrift"})", {}, Voyage::State::Started},
        {"pending rewards", std::string(R"({")") + Key::kPendingRewards + R"(": {}})", {"rewards"}, Voyage::State::Started},
        {"nothing", "{}", {}, Voyage::State::Started},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        const Ref<Voyage> voyage = New<Voyage>();
        voyage->state = Voyage::State::Started;
        std::vector<std::string> effects;
        voyage->OnHpChanged = ScriptRuntime::Delegate<void(int32_t)>::From([&](int32_t hp) { effects.push_back("hp " + std::to_string(hp)); });
        voyage->OnStateChanged =
            ScriptRuntime::Delegate<void(Voyage::State)>::From([&](Voyage::State s) { effects.push_back("state " + std::to_string(int(s))); });
        voyage->OnRewardsChanged = ScriptRuntime::Delegate<void(Ref<Rewards>)>::From([&](Ref<Rewards> r) {
            EXPECT_EQ(r.Get(), voyage->pendingRewards.Get());
            effects.push_back("rewards");
        });
        Load(*voyage, c.json);
        EXPECT_EQ(effects, c.effects);
        EXPECT_EQ(voyage->state, c.stateAfter);
    }
    EXPECT_TRUE(log->Take(0, Key::kState)) << "the unknown name is logged";
}

TEST_F(VoyageModelTest, TheTimersRescheduleTheirNotificationsAndTheDilemmaOneIsCancelledWhenTheVoyageFailsFirst)
{
    const Ref<Voyage> voyage = AddVoyage(5, Voyage::State::Started);
    const std::string recalled = std::string(R"({")") + Key::kRecallTimeLeft + R"(": 30})";
    const std::string dying = std::string(R"({")") + Key::kSecondsTilDeath + R"(": 600})";
    Restart();
    Load(*voyage, recalled);
    EXPECT_EQ(NotificationLog(), (std::vector<std::string>{std::string("cancel ") + Keys::kVoyageRecalledFamily,
                                                           std::string("schedule ") + Keys::kVoyageRecalled + " 30"}));
    Restart();
    Load(*voyage, dying);
    EXPECT_EQ(NotificationLog(), (std::vector<std::string>{std::string("cancel ") + Keys::kVoyageDyingFamily,
                                                           std::string("schedule ") + Keys::kVoyageDying + " 600"}));

    // interval 100, since 40: the next dilemma is 60 s away.
    struct Case
    {
        int32_t secondsTilDeath;
        std::vector<std::string> log;
    } const cases[] = {
        {60, {std::string("cancel ") + Keys::kVoyageDilemmaFamily}}, // equal: the voyage fails first
        {61, {std::string("cancel ") + Keys::kVoyageDilemmaFamily, std::string("schedule ") + Keys::kVoyageDilemma + " 60"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondsTilDeath);
        Load(*voyage, std::string(R"({")") + Key::kSecondsBetweenDilemmas + R"(": 100, ")" + Key::kSecondsTilDeath + R"(": )" +
                          std::to_string(c.secondsTilDeath) + "}");
        Restart();
        Load(*voyage, std::string(R"({")") + Key::kSecondsSinceDilemma + R"(": 40.0})");
        EXPECT_EQ(NotificationLog(), c.log);
    }
}

TEST_F(VoyageModelTest, InsideAResponseTheRemindersWaitUntilTheVoyageListIsApplied)
{
    LoadFirst();
    Restart();
    Exchange(std::string(R"({"action":"create","character":{"id":100,"voyage":[{"id":1,")") + Key::kState + R"(":"completed",")" +
             Key::kSecondsTilDeath + R"(":600},{"id":2,")" + Key::kState + R"(":1,")" + Key::kSecondsTilDeath + R"(":60}]}})");
    const std::vector<std::string> log = NotificationLog();
    const std::string dying60 = std::string("schedule ") + Keys::kVoyageDying + " 60";
    EXPECT_EQ(std::count(log.begin(), log.end(), dying60), 1) << "from the active voyage, the second (the later load in place of the first)";
    EXPECT_EQ(std::count(log.begin(), log.end(), std::string("schedule ") + Keys::kVoyageDying + " 600"), 0);
}

// [SECTION] Rules and queries
TEST_F(VoyageModelTest, StatesZeroToFourAreActiveOrCompletedByTable)
{
    struct Case
    {
        Voyage::State state;
        bool active, completed;
    } const cases[] = {{Voyage::State::None, false, false},
                       {Voyage::State::Started, true, false},
                       {Voyage::State::Failed, true, true},
                       {Voyage::State::Recalled, true, false},
                       {Voyage::State::Completed, false, true}};
    int32_t value = 0;
    for (const Case& c : cases)
    {
        SCOPED_TRACE(int(c.state));
        EXPECT_EQ(int32_t(c.state), value++);
        captain->voyages->Clear();
        const Ref<Voyage> voyage = AddVoyage(1, c.state);
        EXPECT_EQ(voyage->IsActive(), c.active);
        EXPECT_EQ(voyage->IsCompleted(), c.completed);
        EXPECT_EQ(VoyageService::get_Instance()->FindActive().Get(), c.active ? voyage.Get() : nullptr);
        EXPECT_EQ(VoyageService::get_Instance()->FindCompleted().Get(), c.completed ? voyage.Get() : nullptr);
    }
    EXPECT_EQ(std::size(EnumNames<VoyageState>::kValues), 5u);
}

TEST_F(VoyageModelTest, TheQueriesReturnTheFirstMatchOfTheCaptainsLists)
{
    const Ref<VoyageService> service = VoyageService::get_Instance();
    EXPECT_FALSE(service->FindActive());
    EXPECT_FALSE(service->GetVoyageDescription());
    const Ref<Voyage> completed = AddVoyage(1, Voyage::State::Completed);
    const Ref<Voyage> started = AddVoyage(2, Voyage::State::Started);
    AddVoyage(3, Voyage::State::Failed);
    EXPECT_EQ(service->FindActive().Get(), started.Get());
    EXPECT_EQ(service->FindCompleted().Get(), completed.Get());

    for (int32_t id : {4, 5})
    {
        const Ref<VoyageDescription> description = New<VoyageDescription>();
        description->id = id;
        captain->voyageDescriptions->Add(description);
    }
    EXPECT_EQ(service->GetVoyageDescription()->id, 4);
}

TEST_F(VoyageModelTest, RewardsFallBackToThePendingLootAndNeitherListIsEverNull)
{
    const Ref<Voyage> voyage = New<Voyage>();
    voyage->grantedRewards->loot = Loot(0, 10);
    voyage->pendingRewards->loot = Loot(3, 1);
    EXPECT_EQ(Ids(voyage->Rewards()), (std::vector<int32_t>{1, 2, 3}));
    voyage->grantedRewards->loot = Loot(1, 10);
    EXPECT_EQ(Ids(voyage->Rewards()), (std::vector<int32_t>{10}));
    voyage->grantedRewards = nullptr;
    voyage->pendingRewards = nullptr;
    ASSERT_TRUE(voyage->Rewards());
    EXPECT_EQ(voyage->Rewards()->Count(), 0);

    const Ref<NarrativeLog> log = Loaded<NarrativeLog>(VoyageFixture("log.json"));
    EXPECT_EQ(Ids(log->LatestRewards()), (std::vector<int32_t>{4, 5, 6})) << "in log order; entries without rewards add nothing";
    log->events = nullptr;
    ASSERT_TRUE(log->LatestRewards());
    EXPECT_EQ(log->LatestRewards()->Count(), 0);
}

TEST_F(VoyageModelTest, AnEntryAtTimeZeroShowsTheEpochInLocalTime)
{
    const Ref<NarrativeEvent> entry = New<NarrativeEvent>();
    SetWallTime(kMidnight, 0);
    EXPECT_EQ(entry->EventTime().ToUTF8(), "1970-01-01 00:00");
    SetWallTime(kMidnight, kLocalOffset);
    EXPECT_EQ(entry->EventTime().ToUTF8(), "1970-01-01 01:00") << "the zone one hour ahead";
    entry->time = 1700000060;
    EXPECT_EQ(entry->EventTime().ToUTF8(), "2023-11-14 23:14");
    entry->time = INT64_MAX; // bad input: no crash
    EXPECT_FALSE(entry->EventTime().IsNull());
}
}
}
