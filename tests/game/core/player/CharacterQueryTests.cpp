// The captain's queries: one table of (query, fixture, arguments, expected), one row per rule, over
// captains built in code and the later-load player fixture; then the dispatch helpers.
#include "tests/Shared/game/kit/GameEventKit.h"
#include "tests/game/core/player/PlayerTestSupport.h"

#include "game/features/arena/ArenaRecords.h"
#include "game/features/crew/CrewAvatar.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/events/EventsRecords.h"
#include "game/features/events/factions/FactionsRecords.h"
#include "game/features/events/shuttles/ShuttlesRecords.h"
#include "game/features/items/ItemsRecords.h"
#include "game/features/map/Map.h"
#include "game/features/missions/MissionsRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/features/store/StorePanels.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/voyages/VoyagesRecords.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace GameTests
{
namespace
{
using namespace Game;
using ScriptRuntime::New;

template <class T>
void Put(Character::ListOf<T>& list, const Ref<T>& entry)
{
    if (!list)
        list = New<ScriptRuntime::List<Ref<T>>>();
    list->Add(entry);
}

Ref<OwnedCrew> Member(int32_t id, const char* symbol = "pilot", int32_t level = 1)
{
    const Ref<OwnedCrew> member = New<OwnedCrew>();
    member->id = id;
    member->symbol = String(symbol);
    member->level = level;
    return member;
}

Ref<OwnedCrew> Skilled(int32_t id, int32_t core)
{
    const Ref<OwnedCrew> member = Member(id);
    const Ref<SkillValue> value = New<SkillValue>();
    value->core = core;
    member->skills->set_Item(Game::SkillUtil::ToString(Skill::Research), value);
    return member;
}

Ref<Item> Stack(int32_t id, int32_t archetype, int32_t quantity)
{
    const Ref<Item> item = New<Item>();
    item->id = id;
    item->archetypeId = archetype;
    item->quantity = quantity;
    return item;
}

Ref<Quest> QuestOf(int32_t id, const char* place, int32_t status = 0)
{
    const Ref<Quest> quest = New<Quest>();
    quest->id = id;
    quest->status = status;
    if (place)
        quest->place = String(place);
    return quest;
}

Ref<Mission> MissionOf(int32_t id, int32_t state, const Ref<Quest>& quest)
{
    const Ref<Mission> mission = New<Mission>();
    mission->id = id;
    mission->state = state;
    mission->currentQuest = quest;
    return mission;
}

Ref<Shuttle> ShuttleOf(int32_t id, int32_t state, float secondsLeft)
{
    const Ref<Shuttle> shuttle = New<Shuttle>();
    shuttle->id = id;
    shuttle->state = state;
    shuttle->returnsAt = Timestamp(Timestamp::Now() + secondsLeft);
    return shuttle;
}

Ref<ShuttleAdventure> Adventure(std::initializer_list<Ref<Shuttle>> shuttles)
{
    const Ref<ShuttleAdventure> adventure = New<ShuttleAdventure>();
    adventure->shuttles = New<ScriptRuntime::List<Ref<Shuttle>>>();
    for (const Ref<Shuttle>& shuttle : shuttles)
        adventure->shuttles->Add(shuttle);
    return adventure;
}

Ref<GameEvent> EventOf(int32_t id, float startsIn, float endsIn)
{
    const Ref<GameEvent> event = New<GameEvent>();
    event->id = id;
    if (startsIn != 0.0f)
        event->start = Timestamp(Timestamp::Now() + startsIn);
    if (endsIn != 0.0f)
        GameTests::SetOnlyPhaseEnd(*event, Timestamp(Timestamp::Now() + endsIn));
    return event;
}

Ref<Dispute> DisputeOf(int32_t id, std::initializer_list<int32_t> factionIds)
{
    const Ref<Dispute> dispute = New<Dispute>();
    dispute->id = id;
    dispute->factions = New<ScriptRuntime::List<Ref<FactionData>>>();
    for (const int32_t factionId : factionIds)
    {
        const Ref<FactionData> data = New<FactionData>();
        data->id = factionId;
        dispute->factions->Add(data);
    }
    return dispute;
}

template <class T>
std::string IdOf(const Ref<T>& record)
{
    return record ? "id " + std::to_string(record->id) : "null";
}

template <class T>
std::string IdsOf(const Ref<ScriptRuntime::List<Ref<T>>>& list)
{
    std::string text;
    for (int32_t i = 0; i < list->Count(); ++i)
        text += (i ? "," : "") + IdOf((*list)[i]);
    return "[" + text + "]";
}

// Lists filled in code (a null entry first in each, as the bad-input rule asks).
void WithNulls(Character& c)
{
    Put(c.crew, Ref<OwnedCrew>());
    Put(c.items, Ref<Item>());
    Put(c.ships, Ref<Ship>());
    Put(c.missions, Ref<Mission>());
    Put(c.freestandingQuests, Ref<Quest>());
    Put(c.disputes, Ref<Dispute>());
    Put(c.events, Ref<GameEvent>());
    Put(c.voyages, Ref<Voyage>());
    Put(c.shuttleAdventures, Ref<ShuttleAdventure>());
}

void IdZeroEverywhere(Character& c)
{
    WithNulls(c);
    Put(c.crew, Member(0));
    Put(c.items, Stack(0, 7, 1));
    const Ref<Ship> ship = New<Ship>();
    Put(c.ships, ship);
    Put(c.missions, MissionOf(0, 1, nullptr));
    const Ref<OpenPack> pack = New<OpenPack>();
    Put(c.openPacks, pack);
    const Ref<Crew> borrowed = New<Crew>();
    Put(c.borrowedCrew, borrowed);
    Put(c.disputes, DisputeOf(0, {}));
}

void Skills(Character& c, std::initializer_list<int32_t> cores)
{
    WithNulls(c);
    int32_t id = 1;
    for (const int32_t core : cores)
        Put(c.crew, core < 0 ? Member(id++) : Skilled(id++, core));
}

void Stacks(Character& c)
{
    WithNulls(c);
    Put(c.items, Stack(1, 7, 5));
    Put(c.items, Stack(2, 7, 3));
    Put(c.items, Stack(3, 7, 3));
    Put(c.items, Stack(4, 8, 1));
}

// A free-standing quest and an inactive mission's quest share id 5; quests at "earth".
void Quests(Character& c)
{
    WithNulls(c);
    Put(c.freestandingQuests, QuestOf(5, "earth"));
    Put(c.freestandingQuests, QuestOf(6, "earth", Quest::kCompleted));
    Put(c.freestandingQuests, QuestOf(7, nullptr));
    Put(c.missions, MissionOf(1, 2, QuestOf(5, "earth")));
    Put(c.missions, MissionOf(2, 1, QuestOf(8, "earth", Quest::kCompleted)));
    Put(c.missions, MissionOf(3, 1, QuestOf(9, nullptr)));
    Put(c.missions, MissionOf(4, 1, QuestOf(10, "mars")));
    Put(c.missions, MissionOf(5, 1, QuestOf(8, "earth"))); // a duplicate quest id
}

void Factions(Character& c)
{
    for (const int32_t id : {1, 2})
    {
        const Ref<Faction> faction = New<Faction>();
        faction->id = id;
        Put(c.factions, faction);
    }
    Put(c.disputes, DisputeOf(1, {1, 2}));
    Put(c.disputes, DisputeOf(2, {2, 3})); // faction 3 is not the captain's
}

void Stasis(Character& c)
{
    const Ref<Character::StoredImmortal> stored = New<Character::StoredImmortal>();
    stored->archetypeId = 40;
    stored->quantity = 1;
    Put(c.storedImmortals, stored);
    Put(c.crew, Member(1, "medic", 7));
}

void Shuttles(Character& c)
{
    WithNulls(c);
    Put(c.shuttleAdventures, Adventure({ShuttleOf(1, 2, -5), ShuttleOf(2, 2, 0)}));  // counted
    Put(c.shuttleAdventures, Adventure({ShuttleOf(3, 0, 30), ShuttleOf(4, 2, 0)}));  // counted
    Put(c.shuttleAdventures, Adventure({ShuttleOf(5, 0, -5), ShuttleOf(6, 2, 0)}));  // not: time ran out
    Put(c.shuttleAdventures, Adventure({ShuttleOf(7, 1, 30), ShuttleOf(8, 2, 0)}));  // not: the second is ignored
    Put(c.shuttleAdventures, Adventure({}));                                         // not: no shuttles
}

// Medics 1, 3 (held for buy-back) and 5 among a pilot and a crew member without a symbol.
void Medics(Character& c)
{
    WithNulls(c);
    for (const auto& [id, symbol] : std::initializer_list<std::pair<int32_t, const char*>>{{1, "medic"}, {2, "pilot"}, {3, "medic"}, {4, nullptr}, {5, "medic"}})
        Put(c.crew, Member(id, symbol));
    (*c.crew)[3]->frozen = true;
}

std::string CrewIds(const Character& c, const char* symbol)
{
    std::vector<Ref<OwnedCrew>> found;
    c.FindAllCrewWithSymbol(String(symbol), found, [](const Ref<OwnedCrew>& member) { return member->id != 99; });
    std::string text;
    for (const Ref<OwnedCrew>& member : found)
        text += (text.empty() ? "" : ",") + std::to_string(member->id);
    return "[" + text + "]";
}

void Events(Character& c, std::initializer_list<Ref<GameEvent>> events)
{
    WithNulls(c);
    for (const Ref<GameEvent>& event : events)
        Put(c.events, event);
}

void Voyages(Character& c)
{
    Put(c.events, EventOf(1, 0, 0));
    Put(c.events, EventOf(2, 0, 0));
    for (const int32_t id : {1, 2, 3})
    {
        const Ref<Voyage> voyage = New<Voyage>();
        voyage->id = id;
        Put(c.voyages, voyage);
    }
}

void NullLists(Character& c)
{
    c.crew = nullptr;
    c.items = nullptr;
    c.ships = nullptr;
    c.missions = nullptr;
    c.freestandingQuests = nullptr;
    c.events = nullptr;
    c.voyages = nullptr;
    c.shuttleAdventures = nullptr;
    c.disputes = nullptr;
    c.factions = nullptr;
    c.storedImmortals = nullptr;
}

Ref<CrewAvatar> Avatar(int32_t id, const char* symbol)
{
    const Ref<CrewAvatar> avatar = New<CrewAvatar>();
    avatar->id = id;
    avatar->symbol = String(symbol);
    return avatar;
}

struct QueryCase
{
    const char* rule;
    std::function<void(Character&)> fixture; // none: the later-load player fixture
    std::function<std::string(Character&)> query;
    std::string expected;
};

std::string Seconds(float value) { return std::to_string(int(std::lround(value))); }

const QueryCase kQueries[] = {
    {"FindCrew(0) is null though crew 0 exists", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindCrew(0)); }, "null"},
    {"FindItem(0) is null though item 0 exists", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindItem(0)); }, "null"},
    {"FindShip(0) is null though ship 0 exists", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindShip(0)); }, "null"},
    {"GetMissionById(0) is null though mission 0 exists", IdZeroEverywhere, [](Character& c) { return IdOf(c.GetMissionById(0)); }, "null"},
    {"FindOpenPack(0) is null though pack 0 exists", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindOpenPack(0)); }, "null"},
    {"FindBorrowedCrew(0) compares", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindBorrowedCrew(0)); }, "id 0"},
    {"FindDisputeById(0) compares", IdZeroEverywhere, [](Character& c) { return IdOf(c.FindDisputeById(0)); }, "id 0"},
    {"FindCrewWithHighestSkill: a tie keeps the earlier", [](Character& c) { Skills(c, {3, 9, 9, 4}); },
     [](Character& c) { return IdOf(c.FindCrewWithHighestSkill(Skill::Research)); }, "id 2"},
    {"FindCrewWithHighestSkill: all lacking gives the first", [](Character& c) { Skills(c, {-1, -1}); },
     [](Character& c) { return IdOf(c.FindCrewWithHighestSkill(Skill::Research)); }, "id 1"},
    {"FindCrewWithHighestSkill: no crew gives null", NullLists,
     [](Character& c) { return IdOf(c.FindCrewWithHighestSkill(Skill::Research)); }, "null"},
    {"FindSmallestStack of 5, 3, 3 gives the first 3", Stacks, [](Character& c) { return IdOf(c.FindSmallestStack(7)); }, "id 2"},
    {"GetItemCount sums the archetype's stacks", Stacks, [](Character& c) { return std::to_string(c.GetItemCount(7)); }, "11"},
    {"GetItemCount in a count scope answers the counts as it began; an inner scope ends back in the outer", Stacks,
     [](Character& c) {
         std::string out;
         {
             const Character::ItemCountScope outer{Ref<Character>(&c)};
             out += std::to_string(c.GetItemCount(7));
             (*c.items)[1]->quantity = 100;
             out += "," + std::to_string(c.GetItemCount(7));
             {
                 const Character::ItemCountScope inner{Ref<Character>(&c)};
                 out += "," + std::to_string(c.GetItemCount(7));
             }
             out += "," + std::to_string(c.GetItemCount(7)) + "," + std::to_string(c.GetItemCount(99));
         }
         return out + "," + std::to_string(c.GetItemCount(7));
     },
     "11,11,106,11,0,106"},
    {"FindAllCrewWithSymbol in a symbol scope answers as the walk, and walks again once the list changes", Medics,
     [](Character& c) {
         std::string out = CrewIds(c, "medic");
         {
             const Character::CrewSymbolScope scope{Ref<Character>(&c)};
             out += CrewIds(c, "medic") + CrewIds(c, "pilot") + CrewIds(c, "nobody") + CrewIds(c, nullptr);
             (*c.crew)[1] = Member(7, "medic"); // in place: count and version stay
             out += CrewIds(c, "medic");
             Put(c.crew, Member(6, "medic"));
             Put(c.crew, Member(99, "medic"));
             out += CrewIds(c, "medic");
         }
         return out + CrewIds(c, "medic");
     },
     "[1,5][1,5][2][][][7,5][7,5,6][7,5,6]"},
    {"GetQuestForId looks at free-standing quests first", Quests,
     [](Character& c) { return std::to_string(c.GetQuestForId(5).Get() == (*c.freestandingQuests)[1].Get()); }, "1"},
    {"FindQuestById looks at missions first, inactive ones too", Quests,
     [](Character& c) { return std::to_string(c.FindQuestById(5).Get() == (*c.missions)[1]->currentQuest.Get()); }, "1"},
    {"GetQuestsForPOI(place, false) drops completed free-standing quests, keeps completed mission quests", Quests,
     [](Character& c) { return IdsOf(c.GetQuestsForPOI(String("earth"), false)); }, "[id 5,id 8,id 8]"},
    {"GetQuestsForPOI(place, true) drops completed mission quests too", Quests,
     [](Character& c) { return IdsOf(c.GetQuestsForPOI(String("earth"), true)); }, "[id 5,id 8]"},
    {"GetQuestsForPOI skips missions that hide their quests", [](Character& c) {
         Quests(c);
         (*c.missions)[5]->hideQuests = true;
     },
     [](Character& c) { return IdsOf(c.GetQuestsForPOI(String("earth"), true)); }, "[id 5]"},
    {"GetTotalActiveQuestCount counts open free-standing and active missions' open quests", Quests,
     [](Character& c) { return std::to_string(c.GetTotalActiveQuestCount()); }, "5"},
    {"FactionsInCurrentDisputes keeps duplicates", Factions, [](Character& c) { return IdsOf(c.FactionsInCurrentDisputes()); },
     "[id 1,id 2,id 2]"},
    {"CurrentDisputesForFaction lists the disputes with its data", Factions,
     [](Character& c) { return IdsOf(c.CurrentDisputesForFaction(2)); }, "[id 1,id 2]"},
    {"FindHighestCrewLevelForSymbol: 100 when only in stasis", Stasis,
     [](Character& c) { return std::to_string(c.FindHighestCrewLevelForSymbol(Avatar(40, "engineer"))); }, "100"},
    {"FindHighestCrewLevelForSymbol: 0 when neither owned nor stored", Stasis,
     [](Character& c) { return std::to_string(c.FindHighestCrewLevelForSymbol(Avatar(41, "cook"))); }, "0"},
    {"FindHighestCrewLevelForSymbol: the crew's level", Stasis,
     [](Character& c) { return std::to_string(c.FindHighestCrewLevelForSymbol(Avatar(42, "medic"))); }, "7"},
    {"GetCompletedShuttleAdventuresCount looks at the first shuttle only", Shuttles,
     [](Character& c) { return std::to_string(c.GetCompletedShuttleAdventuresCount()); }, "2"},
    {"NumShuttlesInProgress counts state 1", Shuttles, [](Character& c) { return std::to_string(c.NumShuttlesInProgress()); }, "1"},
    {"NextGameEventBoundry: -1 without events", NullLists, [](Character& c) { return Seconds(c.NextGameEventBoundry()); }, "-1"},
    {"NextGameEventBoundry: -1 with only ended events", [](Character& c) { Events(c, {EventOf(1, -60, -10)}); },
     [](Character& c) { return Seconds(c.NextGameEventBoundry()); }, "-1"},
    {"NextGameEventBoundry: the nearest of a start and a phase end", [](Character& c) { Events(c, {EventOf(1, 30, 0), EventOf(2, -5, 10)}); },
     [](Character& c) { return Seconds(c.NextGameEventBoundry()); }, "10"},
    {"GetActiveVoyage is the last voyage", Voyages, [](Character& c) { return IdOf(c.GetActiveVoyage()); }, "id 3"},
    {"GetCurrentEvent is the first event", Voyages, [](Character& c) { return IdOf(c.GetCurrentEvent()); }, "id 1"},
    {"Null lists count as empty", NullLists,
     [](Character& c) {
         return IdOf(c.FindCrew(1)) + IdOf(c.GetActiveVoyage()) + IdOf(c.GetCurrentEvent()) + IdsOf(c.GetQuestsForPOI(String("earth"), false)) +
                std::to_string(c.GetItemCount(1) + c.GetCompletedShuttleAdventuresCount()) + IdsOf(c.FactionsInCurrentDisputes());
     },
     "nullnullnull[]0[]"},
    {"Later load: the crew, the borrowed crew and the share", nullptr,
     [](Character& c) { return IdOf(c.FindCrew(3)) + IdOf(c.FindBorrowedCrew(9)) + std::to_string(c.IsCrewShared(c.FindCrew(1))); },
     "id 3id 91"},
    {"Later load: stasis entry 5 gives 100", nullptr,
     [](Character& c) { return std::to_string(c.FindHighestCrewLevelForSymbol(Avatar(5, "nobody"))); }, "100"},
    {"Later load: the nearest phase end", nullptr, [](Character& c) { return Seconds(c.NextGameEventBoundry()); }, "60"},
    {"Later load: the newest ship, the faction of its token, the voyage and the tutorial", nullptr,
     [](Character& c) {
         return IdOf(c.GetNewestShip()) + IdOf(c.FindFactionForToken(31)) + IdOf(c.GetActiveVoyage()) +
                c.GetTutorialState(String("intro")).ToUTF8();
     },
     "id 2id 1id 12"},
};

class CharacterQueryTest : public PlayerWorld
{
};

TEST_F(CharacterQueryTest, EachRuleAnswersAsItsRowSays)
{
    FileAccount();
    LoadFirst();
    LoadLater();
    const Ref<Character> later = TheCaptain();
    ASSERT_TRUE(later);
    for (const QueryCase& row : kQueries)
    {
        SCOPED_TRACE(row.rule);
        Ref<Character> captain = later;
        if (row.fixture)
        {
            captain = New<Character>();
            row.fixture(*captain);
        }
        EXPECT_EQ(row.query(*captain), row.expected);
    }
}

TEST_F(CharacterQueryTest, TheDispatchHelpersRaiseOnTheCaptainAndDoNothingWithout)
{
    Character::DispatchMissionChangedEvent(); // no account yet
    const Ref<Character> captain = FileAccount()->character;
    int raised = 0;
    const auto count = ScriptRuntime::Delegate<void()>::From([&raised] { ++raised; });
    captain->MissionsChanged += count;
    captain->QuestsChanged += count;
    captain->ShuttlesChanged += count;
    captain->CrewCountChanged += count;
    captain->ItemCountChanged += count;
    Character::DispatchMissionChangedEvent();
    Character::DispatchQuestChangedEvent();
    Character::DispatchShuttlesChangedEvent();
    Character::DispatchCrewCountChanged();
    Character::DispatchInventoryCountChanged();
    EXPECT_EQ(raised, 5);

    Ref<DailyRewardsState> claimed;
    captain->dailyRewardsState = New<DailyRewardsState>();
    captain->ClaimedDailyReward += decltype(captain->ClaimedDailyReward)::From([&claimed](Ref<DailyRewardsState> state) { claimed = state; });
    captain->DispatchClaimedDailyReward();
    EXPECT_EQ(claimed.Get(), captain->dailyRewardsState.Get());
    captain->DispatchStandardPackCrewReceived(3); // no handlers: nothing
}
}
}
