// The shuttle model from hand-written shuttle JSON: states and seats, the return notifications
// waiting for the adventure, the seats' skill groups, the event override, crew per seat, the crew
// check, the speed-up cost, the ordering, and the success chance with the crew picker's order.
#include "tests/Shared/game/kit/GameTestKit.h"
#include "tests/Shared/game/kit/ReminderDefinitions.h"
#include "tests/Shared/game/kit/ServerConfig.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/config/ServerConfigRecords.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/core/protocol/PlayerProtocol.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlePanel.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"

#include "Runtime/ScriptApi/GameObject.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;
namespace Notice = Protocol::ShuttleNotice;

void Load(ISerializable& record, const std::string& json)
{
    std::string error;
    const Json::Value value = Json::Read(json, &error);
    ASSERT_TRUE(error.empty()) << error << " in " << json;
    JsonSerializable::Deserialize(&record, value, 0);
}

constexpr float kNoSkill = -1.0f;

// A crew member with Leadership (A) and Research (B) core values (kNoSkill: lacks it).
Ref<Crew> CrewWith(float a, float b, std::vector<std::string> traits = {}, const char* symbol = "kell")
{
    const Ref<Crew> crew = New<OwnedCrew>();
    crew->skills = New<Crew::SkillDictionary>();
    const std::pair<Skill, float> skills[] = {{Skill::Leadership, a}, {Skill::Research, b}};
    for (const auto& [skill, value] : skills)
        if (value != kNoSkill)
        {
            const Ref<SkillValue> entry = New<SkillValue>();
            entry->core = int32_t(value);
            crew->skills->set_Item(SkillUtil::ToString(skill), entry);
        }
    crew->traits = New<ScriptRuntime::List<String>>();
    for (const std::string& trait : traits)
        crew->traits->Add(String(trait));
    crew->symbol = String(symbol);
    return crew;
}

template <class T>
Ref<T> Component()
{
    const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("host"));
    host->AddComponent<ReravUveruv::CanvasGroup>();
    return host->AddComponent<T>();
}

class ShuttleModelTest : public GameWorld
{
protected:
    void SetUp() override
    {
        GameWorld::SetUp();
        captain = FileAccount()->character;
        if (!captain)
        {
            captain = New<Character>();
            FileAccount()->character = captain;
        }
        if (!captain->factions)
            captain->factions = New<ScriptRuntime::List<Ref<Faction>>>();
        if (!captain->events)
            captain->events = New<ScriptRuntime::List<Ref<GameEvent>>>();
        const Ref<ConfigFromServer> config = TestServerConfig();
        config->shuttle = New<ShuttleConfig>();
        if (!config->conflict)
            config->conflict = New<ConflictConfig>();
        config->conflict->tiredSkillMultiplier = 0.5f;
        ClearReminders();
    }
    void TearDown() override
    {
        ClearReminders();
        captain = nullptr;
        GameWorld::TearDown();
    }
    static ShuttleConfig& Config() { return *TestServerConfig()->shuttle; }
    Ref<Faction> AddFaction(int32_t id, int32_t token)
    {
        const Ref<Faction> faction = New<Faction>();
        faction->id = id;
        faction->shuttleTokenArchetypeId = token;
        captain->factions->Add(faction);
        return faction;
    }
    // A running shuttle event whose overrides name the tokens.
    Ref<GameEvent> AddShuttleEvent(std::initializer_list<int32_t> tokens)
    {
        const Ref<GameEvent> event = New<GameEvent>();
        const Ref<ShuttleEventContent> content = New<ShuttleEventContent>();
        content->overrides = ScriptRuntime::NewArray<Ref<ShuttleOverride>>(tokens.size());
        size_t i = 0;
        for (int32_t token : tokens)
        {
            const Ref<ShuttleOverride> entry = New<ShuttleOverride>();
            entry->tokenId = token;
            (*content->overrides)[i++] = entry;
        }
        event->content = content;
        captain->events->Add(event);
        return event;
    }
    Ref<Character> captain;
};

// [SECTION] Loading
TEST_F(ShuttleModelTest, StatesLoadByNameAndSeatsPointBackToTheirShuttle)
{
    const std::pair<const char*, ShuttleState> states[] = {{"Opened", ShuttleState::Opened},
                                                            {"InProgress", ShuttleState::InProgress},
                                                            {"Complete", ShuttleState::Complete},
                                                            {"Expired", ShuttleState::Expired},
                                                            {"2", ShuttleState::Complete}};
    for (const auto& [name, state] : states)
    {
        const Ref<Shuttle> shuttle = New<Shuttle>();
        Load(*shuttle, std::string(R"({"id":7,"faction_id":3,"name":"Relief run","description":"d","state":")") + name +
                           R"(","expires_in":60,"slots":[{"level":10},{"required_trait":"pilot"}],"rewards":[{"symbol":"r"}]})");
        EXPECT_EQ(shuttle->get_State(), state) << name;
        EXPECT_EQ(shuttle->factionId, 3);
        EXPECT_EQ(shuttle->name.ToUTF8(), "Relief run");
        ASSERT_TRUE(shuttle->slots && shuttle->slots->Count() == 2);
        EXPECT_EQ((*shuttle->slots)[0]->get_Shuttle(), shuttle);
        EXPECT_EQ((*shuttle->slots)[1]->get_Shuttle(), shuttle);
        EXPECT_EQ((*shuttle->slots)[0]->minLevel, 10);
        EXPECT_EQ((*shuttle->slots)[1]->requiredTrait.ToUTF8(), "pilot");
        ASSERT_TRUE(shuttle->AssignedCrew());
        EXPECT_EQ(shuttle->AssignedCrew()->GetLength(), 2u);
        EXPECT_EQ(shuttle->rewards->GetLength(), 1u);
    }
    // A later load with more slots keeps the crew array as it was.
    const Ref<Shuttle> shuttle = New<Shuttle>();
    Load(*shuttle, R"({"id":7,"slots":[{}]})");
    shuttle->SetCrew(0, CrewWith(1, 1));
    Load(*shuttle, R"({"id":7,"slots":[{},{},{}]})");
    EXPECT_EQ(shuttle->AssignedCrew()->GetLength(), 1u);
    EXPECT_TRUE(shuttle->CrewInSlot(0));
}

TEST_F(ShuttleModelTest, SkillGroupsSplitAtEveryCommaAndJoinBack)
{
    const Ref<ShuttleSlot> slot = New<ShuttleSlot>();
    Load(*slot, R"({"skills":["Leadership,Research","","Healing"]})");
    using Groups = std::vector<std::vector<std::string>>;
    Groups groups;
    for (const auto& group : slot->skillGroups)
    {
        groups.emplace_back();
        for (const String& name : group)
            groups.back().push_back(name.ToUTF8());
    }
    EXPECT_EQ(groups, (Groups{{"Leadership", "Research"}, {""}, {"Healing"}}));
    EXPECT_TRUE(log->Take(2, "\"\" names no crew skill")); // the empty name, once
    EXPECT_EQ(log->TakeAll(2), 0);
    EXPECT_EQ(Json::Write(*JsonSerializable::Serialize(slot.Get()).AsDict()->Find(Protocol::ShuttleMember::kSkills)),
              R"(["Leadership,Research","","Healing"])");
    // A load without the key keeps the groups.
    Load(*slot, R"({"level":3})");
    EXPECT_EQ(slot->skillGroups.size(), 3u);
}

TEST_F(ShuttleModelTest, TheEventOverrideIsTheFirstEventsMatchForAnAdventureWithoutToken)
{
    AddFaction(3, 77);
    const Ref<GameEvent> other = AddShuttleEvent({12});
    const Ref<GameEvent> first = AddShuttleEvent({13, 77});
    const Ref<GameEvent> second = AddShuttleEvent({77});
    const std::pair<int32_t, Ref<ShuttleOverride>> cases[] = {
        {0, (*static_cast<ShuttleEventContent*>(first->content.Get())->overrides)[1]},
        {5, nullptr}, // a token adventure: never an override
    };
    for (const auto& [token, expected] : cases)
    {
        const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
        Load(*adventure, R"({"id":2,"faction_id":3,"token_archetype_id":)" + std::to_string(token) + R"(,"shuttles":[{"id":8,"faction_id":3}]})");
        const Ref<Shuttle> shuttle = (*adventure->shuttles)[0];
        EXPECT_EQ(shuttle->eventOverride, expected) << token;
        EXPECT_EQ(shuttle->get_Adventure(), adventure);
    }
    (void)other;
    (void)second;
}

TEST_F(ShuttleModelTest, NotificationsWaitForTheAdventureAndFollowTheState)
{
    DefineReminders({{Notice::kReturnLocal, "unused", false}, {Notice::kReturnInGame, "unused", true}});
    const Ref<Shuttle> shuttle = New<Shuttle>();
    Load(*shuttle, R"({"id":7,"state":"InProgress","expires_in":60})");
    EXPECT_TRUE(shuttle->notificationsPending);
    EXPECT_TRUE(ScheduledLocalReminders().empty());
    EXPECT_TRUE(InGameReminders().empty());

    const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
    adventure->tokenArchetypeId = 5;
    adventure->x = 1.5f;
    shuttle->SetAdventure(adventure);
    EXPECT_FALSE(shuttle->notificationsPending);
    EXPECT_EQ(ScheduledLocalReminders(), (std::vector<std::string>{"text of shuttle_return 60"}));
    EXPECT_EQ(InGameReminders(), (std::vector<std::string>{"shuttle_7 text of shuttle_return_ingame 60"}));

    // Neither state nor timer: the notifications stay as they are.
    Load(*shuttle, R"({"id":7,"name":"renamed"})");
    EXPECT_EQ(ScheduledLocalReminders().size(), 1u);
    EXPECT_EQ(InGameReminders().size(), 1u);
    // Any other state cancels both and schedules none.
    Load(*shuttle, R"({"id":7,"state":"Complete"})");
    EXPECT_TRUE(ScheduledLocalReminders().empty());
    EXPECT_TRUE(InGameReminders().empty());
}

TEST_F(ShuttleModelTest, ResultsFindTheCaptainsCrewAndKeepAMissingIdAsNull)
{
    const Ref<OwnedCrew> kell = New<OwnedCrew>();
    kell->id = 1;
    if (!captain->crew)
        captain->crew = New<ScriptRuntime::List<Ref<OwnedCrew>>>();
    captain->crew->Add(kell);
    const Ref<CompleteResponse> response = New<CompleteResponse>();
    Load(*response, R"({"results":{"success":true,"narrative":"Home safe.","crew":[1,9]}})");
    ASSERT_TRUE(response->results);
    EXPECT_TRUE(response->results->success);
    EXPECT_EQ(response->results->narrativeText.ToUTF8(), "Home safe.");
    ASSERT_EQ(response->results->crew->Count(), 2);
    EXPECT_EQ((*response->results->crew)[0].Get(), static_cast<Crew*>(kell.Get()));
    EXPECT_FALSE((*response->results->crew)[1]);
}

TEST_F(ShuttleModelTest, ShuttlesChangedIsRaisedAtOnceOutsideAResponseAndOnceAfterOne)
{
    int raised = 0;
    captain->ShuttlesChanged += ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; });
    Load(*New<Shuttle>(), R"({"id":7})");
    EXPECT_EQ(raised, 1);

    // An adventure of two shuttles inside a response: once, after the whole response.
    raised = 0;
    NetMsg::StartedProcessingResponse();
    Load(*New<ShuttleAdventure>(), R"({"id":2,"shuttles":[{"id":8},{"id":9}]})");
    Load(*New<Shuttle>(), R"({"id":10})");
    EXPECT_EQ(raised, 0);
    NetMsg::FinishedProcessingResponse(nullptr);
    EXPECT_EQ(raised, 1);

    // When the captain's own load raises it in the same response, that one is all.
    raised = 0;
    NetMsg::StartedProcessingResponse();
    Load(*New<Shuttle>(), R"({"id":11})");
    NetMsg::AfterDeserialize(NetMsg::PostAction::From([](Ref<NetMsgResponse>) { Character::DispatchShuttlesChangedEvent(); }));
    NetMsg::FinishedProcessingResponse(nullptr);
    EXPECT_EQ(raised, 1);
}

// [SECTION] Seats and rules
TEST_F(ShuttleModelTest, SetCrewGrowsTheArrayToTheSeatAndKeepsTheRest)
{
    const Ref<Shuttle> shuttle = New<Shuttle>();
    Load(*shuttle, R"({"id":7,"slots":[{},{},{}]})");
    const Ref<Crew> seated[] = {CrewWith(1, 1), CrewWith(2, 2), CrewWith(3, 3)};
    for (int32_t i = 0; i < 3; ++i)
        shuttle->SetCrew(i, seated[i]);
    const Ref<Crew> late = CrewWith(5, 5);
    shuttle->SetCrew(5, late);
    ASSERT_EQ(shuttle->AssignedCrew()->GetLength(), 6u);
    for (int32_t i = 0; i < 3; ++i)
        EXPECT_EQ(shuttle->CrewInSlot(i), seated[i]);
    EXPECT_FALSE(shuttle->CrewInSlot(3));
    EXPECT_FALSE(shuttle->CrewInSlot(4));
    EXPECT_EQ(shuttle->CrewInSlot(5), late);
    EXPECT_FALSE(shuttle->CrewInSlot(6));
    EXPECT_FALSE(shuttle->CrewInSlot(-1));
    // Seats outside the bound are refused.
    shuttle->SetCrew(-1, late);
    shuttle->SetCrew(Shuttle::kMostSeats, late);
    EXPECT_EQ(shuttle->AssignedCrew()->GetLength(), 6u);
    // Without slots the array is made on the first seat.
    const Ref<Shuttle> bare = New<Shuttle>();
    bare->SetCrew(1, late);
    EXPECT_EQ(bare->AssignedCrew()->GetLength(), 2u);
}

TEST_F(ShuttleModelTest, ValidateCrewChecksStatusLevelAndTrait)
{
    struct Case
    {
        const char* name;
        CrewActiveStatus status;
        int32_t level;
        const char* requiredTrait; // null: none
        std::vector<std::string> traits;
        bool valid;
    };
    const Case cases[] = {
        {"idle at exactly the level", CrewActiveStatus::Idle, 10, nullptr, {}, true},
        {"picked for a seat here", CrewActiveStatus::ChoosingShuttle, 12, nullptr, {}, true},
        {"on a shuttle", CrewActiveStatus::OnShuttle, 12, nullptr, {}, false},
        {"picked for a voyage", CrewActiveStatus::ChoosingVoyage, 12, nullptr, {}, false},
        {"below the level", CrewActiveStatus::Idle, 9, nullptr, {}, false},
        {"with the trait", CrewActiveStatus::Idle, 10, "pilot", {"medic", "pilot"}, true},
        {"without the trait", CrewActiveStatus::Idle, 10, "pilot", {"medic"}, false},
    };
    const Ref<ShuttleSlot> slot = New<ShuttleSlot>();
    slot->minLevel = 10;
    for (const Case& c : cases)
    {
        slot->requiredTrait = c.requiredTrait ? String(c.requiredTrait) : String();
        const Ref<Crew> crew = CrewWith(1, 1, c.traits);
        crew->activeLocation.status = c.status;
        crew->level = c.level;
        EXPECT_EQ(slot->ValidateCrew(crew), c.valid) << c.name;
    }
    EXPECT_FALSE(slot->ValidateCrew(nullptr));
}

TEST_F(ShuttleModelTest, SpeedUpCostIsTheCeilingOfSecondsOverTheRate)
{
    struct Case
    {
        float a, b, c, seconds;
        int32_t cost;
    };
    const Case cases[] = {
        {0, 0, 30, 100, 4},        // 100 / 30
        {0, 0.5f, 10, 100, 2},     // 100 / 60
        {0.001f, 0, 5, 100, 7},    // 100 / 15
        {0, 0, 30, -50, 0},        // passed: no seconds left
        {0, 0, 0, 100, 0},         // no rate: free
    };
    for (const Case& c : cases)
    {
        Config().speedupQuadratic = c.a;
        Config().speedupLinear = c.b;
        Config().speedupConstant = c.c;
        const Ref<Shuttle> shuttle = New<Shuttle>();
        shuttle->returnsAt = Timestamp(Timestamp::Now() + c.seconds);
        EXPECT_EQ(shuttle->SpeedUpCost(), c.cost) << c.a << " " << c.b << " " << c.c << " " << c.seconds;
    }
    log->TakeAll(2);
}

TEST_F(ShuttleModelTest, CompareToGivesOneForEqualTimesWhileSortsUseAStrictStableOrder)
{
    const auto at = [](int32_t id, float seconds) {
        const Ref<Shuttle> shuttle = New<Shuttle>();
        shuttle->id = id;
        shuttle->returnsAt = Timestamp(1000.0f + seconds);
        return shuttle;
    };
    const Ref<Shuttle> early = at(1, 10), tieA = at(2, 20), tieB = at(3, 20);
    EXPECT_EQ(tieA->CompareTo(tieB), 1);
    EXPECT_EQ(tieB->CompareTo(tieA), 1);
    EXPECT_EQ(early->CompareTo(tieA), -1);
    EXPECT_EQ(tieA->CompareTo(early), 1);
    EXPECT_EQ(early->CompareTo(nullptr), 1);

    std::vector<Ref<Shuttle>> shuttles = {tieB, nullptr, tieA, early, at(4, 20)};
    Shuttle::SortByEnd(shuttles);
    std::vector<int32_t> ids;
    for (const Ref<Shuttle>& shuttle : shuttles)
        ids.push_back(shuttle ? shuttle->id : 0);
    EXPECT_EQ(ids, (std::vector<int32_t>{1, 3, 2, 4, 0}));
}

// [SECTION] Success chance
struct ChanceCase
{
    const char* name;
    std::vector<std::string> groups; // the seat's skills texts
    std::vector<std::pair<std::string, int32_t>> traitBonuses;
    std::vector<std::string> crewTraits;
    float a, b;              // Leadership, Research (kNoSkill: lacks it)
    bool tired;
    bool seated;             // false: the seat is empty
    bool hasSlot;            // false: the seat widget has no slot
    int32_t itemBonusOnA;    // with a chosen item (0 and no modifier: none)
    int32_t itemModifier;
    float challenge;
    int32_t slots;
    float k, x0, w;
    float multiplier;        // NaN: no event override
    float seatValue, p;
    int32_t percent;
};

void PrintTo(const ChanceCase& c, std::ostream* os) { *os << c.name; }

const float kNone = std::numeric_limits<float>::quiet_NaN();

// Every example of the chance; sigmoid values from 1 / (1 + e^-x).
const ChanceCase kChanceCases[] = {
    {"a group of two counts the second at w", {"Leadership,Research"}, {}, {}, 500, 300, false, true, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 575, 0.679179f, 67},
    {"two one-name groups count the better", {"Leadership", "Research"}, {}, {}, 500, 300, false, true, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 500, 0.5f, 50},
    {"a missing skill counts 0", {"Leadership,Research"}, {}, {}, 500, kNoSkill, false, true, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 500, 0.5f, 50},
    {"an unknown name counts 0", {"Leadership,Warp"}, {}, {}, 500, 300, false, true, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 500, 0.5f, 50},
    {"the item bonus carries into later groups", {"Leadership", "Research"}, {}, {}, 100, 130, false, true, true, 40, 0, 100, 1, 1, 1, 0.25f, kNone, 170, 0.668188f, 66},
    {"groups the other way round", {"Research", "Leadership"}, {}, {}, 100, 130, false, true, true, 40, 0, 100, 1, 1, 1, 0.25f, kNone, 140, 0.598688f, 59},
    {"traits add after the maximum, then the multiplier", {"Leadership"}, {{"pilot", 10}, {"medic", 15}, {"cook", 99}}, {"pilot", "medic"}, 100, 0, false, true, true, 0, 0, 100, 1, 1, 1, 0.25f, 1.5f, 187.5f, 0.705785f, 70},
    {"a multiplier of exactly 1 changes nothing", {"Leadership"}, {{"pilot", 10}, {"medic", 15}}, {"pilot", "medic"}, 100, 0, false, true, true, 0, 0, 100, 1, 1, 1, 0.25f, 1.0f, 125, 0.562177f, 56},
    {"a multiplier of 0 makes the seat worth 0", {"Leadership"}, {}, {}, 100, 0, false, true, true, 0, 0, 100, 1, 1, 1, 0.25f, 0.0f, 0, 0, 0},
    {"a tired crew member counts the tired value", {"Leadership"}, {}, {}, 500, 0, true, true, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 250, 0.075858f, 7},
    {"a null crew is worth 0", {"Leadership"}, {}, {}, 500, 0, false, false, true, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 0, 0, 0},
    {"a widget without a slot is worth 0", {"Leadership"}, {}, {}, 500, 0, false, true, false, 0, 0, 100, 1, 1, 5, 0.25f, kNone, 0, 0, 0},
    {"empty seats skip the curve whatever x0", {"Leadership"}, {}, {}, 500, 0, false, false, true, 0, 0, 100, 1, 1, -100, 0.25f, kNone, 0, 0, 0},
    {"the challenge counts once per slot", {"Leadership"}, {}, {}, 600, 0, false, true, true, 0, 0, 100, 3, 1, 2, 0.25f, kNone, 600, 0.5f, 50},
    {"a very negative modifier leaves the denominator at 1", {"Leadership"}, {}, {}, 2, 0, false, true, true, 0, -1000, 10, 2, 1, 1, 0.25f, kNone, 2, 0.731059f, 73},
    {"0.999 truncates to 99", {"Leadership"}, {}, {}, 6907, 0, false, true, true, 0, 0, 1000, 1, 1, 0, 0.25f, kNone, 6907, 0.999000f, 99},
    {"1 gives 100", {"Leadership"}, {}, {}, 1000, 0, false, true, true, 0, 0, 1, 1, 100, 0, 0.25f, kNone, 1000, 1.0f, 100},
};

class ShuttleChanceTest : public ShuttleModelTest, public ::testing::WithParamInterface<ChanceCase>
{
};

TEST_P(ShuttleChanceTest, SeatValueChanceAndTargetPercentage)
{
    const ChanceCase& c = GetParam();
    Config().successSteepness = c.k;
    Config().successMidpoint = c.x0;
    Config().otherSkillWeight = c.w;

    const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
    adventure->tokenArchetypeId = 5;
    adventure->challenge = c.challenge;
    std::string skills = "[";
    for (const std::string& group : c.groups)
        skills += (skills.size() > 1 ? ",\"" : "\"") + group + "\"";
    std::string bonuses = "{";
    for (const auto& [trait, bonus] : c.traitBonuses)
        bonuses += (bonuses.size() > 1 ? ",\"" : "\"") + trait + "\":" + std::to_string(bonus);
    std::string slots = "[";
    for (int32_t i = 0; i < c.slots; ++i)
        slots += std::string(i ? "," : "") + R"({"skills":)" + skills + R"(],"trait_bonuses":)" + bonuses + "}}";
    const Ref<Shuttle> shuttle = New<Shuttle>();
    Load(*shuttle, R"({"id":7,"slots":)" + slots + "]}");
    shuttle->SetAdventure(adventure);
    if (!std::isnan(c.multiplier))
    {
        shuttle->eventOverride = New<ShuttleOverride>();
        shuttle->eventOverride->crewBonuses = New<ScriptRuntime::Dictionary<String, float>>();
        shuttle->eventOverride->crewBonuses->set_Item(String("kell"), c.multiplier);
        shuttle->eventOverride->crewBonuses->set_Item(String("other"), 7.0f);
    }

    const Ref<ShuttlePanel> panel = Component<ShuttlePanel>();
    panel->SetShuttle(shuttle);
    if (c.itemBonusOnA != 0 || c.itemModifier != 0)
    {
        panel->chosenItem = New<Item>();
        panel->chosenItem->bonuses = std::vector<SkillBonus>{{Skill::Leadership, c.itemBonusOnA, 0, 0}};
        panel->chosenItem->challengeModifier = c.itemModifier;
    }
    for (int32_t i = 0; i < c.slots; ++i)
    {
        const Ref<ShuttleCrewSlot> widget = Component<ShuttleCrewSlot>();
        widget->slot = c.hasSlot ? (*shuttle->slots)[i] : nullptr;
        if (i == 0 && c.seated)
        {
            widget->crew = CrewWith(c.a, c.b, c.crewTraits);
            widget->crew->SetTiredQuiet(c.tired);
        }
        panel->crewSlots.push_back(widget);
    }

    EXPECT_FLOAT_EQ(panel->crewSlots[0]->SkillValue(panel->chosenItem), c.seatValue);
    EXPECT_NEAR(panel->CalculateSuccessChance(), c.p, 2e-6f);
    EXPECT_EQ(panel->targetPercent, c.percent);
    log->TakeAll(2); // the unknown skill's warning
}

INSTANTIATE_TEST_SUITE_P(Examples, ShuttleChanceTest, ::testing::ValuesIn(kChanceCases),
                         [](const ::testing::TestParamInfo<ChanceCase>& info) { return "Case" + std::to_string(info.index); });

TEST_F(ShuttleModelTest, TheChanceWithoutSlotsOrOnAnyInputStaysInRange)
{
    const Ref<ShuttlePanel> panel = Component<ShuttlePanel>();
    panel->targetPercent = 40;
    EXPECT_EQ(panel->CalculateSuccessChance(), 0.0f);
    EXPECT_EQ(panel->targetPercent, 0);
    const float inf = std::numeric_limits<float>::infinity();
    for (float sum : {1.0f, 1e30f, inf})
        for (float k : {-inf, -1.0f, 0.0f, 1.0f, inf})
            for (float challenge : {-inf, 0.0f, kNone, inf})
            {
                const float p = ShuttleChance::Of(sum, 3, challenge, -5, k, 0.5f);
                EXPECT_TRUE(p >= 0.0f && p <= 1.0f) << sum << " " << k << " " << challenge;
                const int32_t percent = ShuttleChance::Percent(p);
                EXPECT_TRUE(percent >= 0 && percent <= 100);
            }
}

TEST_F(ShuttleModelTest, ThePickerOrdersByValueThenRarityThenLevelThenLowerArchetype)
{
    Config().otherSkillWeight = 0.25f;
    const Ref<ShuttleSlot> slot = New<ShuttleSlot>();
    Load(*slot, R"({"skills":["Leadership"]})");
    const Ref<ShuttleCrewSlot> widget = Component<ShuttleCrewSlot>();
    widget->slot = slot;
    const auto crew = [](int32_t archetype, float value, int32_t maxRarity, int32_t rarity, int32_t level) {
        const Ref<Crew> member = CrewWith(value, 0);
        member->archetypeId = archetype;
        member->maxRarity = maxRarity;
        member->rarity = rarity;
        member->level = level;
        return member;
    };
    std::vector<Ref<Crew>> candidates = {crew(9, 100, 3, 2, 10), crew(4, 100, 3, 2, 10), crew(1, 50, 5, 5, 99),
                                         crew(7, 100, 4, 1, 1),  crew(6, 100, 3, 3, 1),  crew(5, 100, 3, 2, 20),
                                         crew(8, 200, 1, 1, 1)};
    std::vector<Ref<Crew>> byComparison = candidates;
    std::stable_sort(byComparison.begin(), byComparison.end(),
                     [&](const Ref<Crew>& a, const Ref<Crew>& b) { return widget->CrewSortingFunction(a, b) < 0; });
    widget->SortCrew(candidates);
    std::vector<int32_t> order, compared;
    for (size_t i = 0; i < candidates.size(); ++i)
    {
        order.push_back(candidates[i]->archetypeId);
        compared.push_back(byComparison[i]->archetypeId);
    }
    EXPECT_EQ(order, (std::vector<int32_t>{8, 7, 6, 5, 4, 9, 1}));
    EXPECT_EQ(compared, order);
    EXPECT_EQ(widget->CrewSortingFunction(candidates[4], candidates[4]), 0);
    // The item handed to the widget counts: a bonus on the skill lifts everyone alike.
    widget->item = New<Item>();
    widget->item->bonuses = std::vector<SkillBonus>{{Skill::Leadership, 1000, 0, 0}};
    EXPECT_FLOAT_EQ(widget->SkillValue(widget->item), 0.0f); // no crew on the widget's card
    EXPECT_LT(widget->CrewSortingFunction(candidates[0], candidates[1]), 0);
}
}
}
