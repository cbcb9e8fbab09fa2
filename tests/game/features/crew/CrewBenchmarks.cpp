// The captain's first full load of 500 crew (four slots each) and 2,000 item stacks applied through
// the load stream, against parsing the same text into the JSON value alone; the bulk registration
// of the crew badges against a 300-recipe tree, against one pass over the same slots doing only the
// inventory look-up; one inventory change's re-evaluation of the slots that watch the item,
// against the look-ups of those slots alone; and 500 bound crew cards refreshing on the Changed
// events of one response that changes every crew member, against 500 empty handler calls.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/ConfigFromServer.h"
#include "game/core/json/JsonReader.h"
#include "game/core/net/NetMsg.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/crew/CrewCard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/crew/SkillDisplay.h"
#include "game/features/items/ItemsRecords.h"
#include "game/text/canvas/LumitextUI.h"
#include "game/ui/screens/TileScreens.h"
#include "game/ui/widgets/Widgets.h"

#include "ReravUveruv.UI/Image.h"
#include "ReravUveruv.UI/Slider.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using ScriptRuntime::Ref;
using namespace Game;

constexpr int kCrew = 500;
constexpr int kStacks = 2000;
constexpr int kRecipes = 300;
constexpr int kComponent = 5000; // component archetypes kComponent + 0..kStacks-1
constexpr int kEquipment = 1000; // equipment archetypes kEquipment + 0..kRecipes-1, each with a recipe

GameTests::GameBenchmarkWorld& World()
{
    GameTests::AddCanvasClasses();
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

// Recipe r takes two components and, in chains of ten, the next equipment piece.
std::string ConfigText()
{
    std::string recipes;
    for (int r = 0; r < kRecipes; ++r)
    {
        recipes += std::string(r ? "," : "") + R"({"id":)" + std::to_string(kEquipment + r) + R"(,"demands":[)";
        std::vector<std::pair<int, int>> demands = {{kComponent + (r * 7) % kStacks, 2}, {kComponent + (r * 13 + 1) % kStacks, 1}};
        if (r % 10 != 9 && r + 1 < kRecipes)
            demands.emplace_back(kEquipment + r + 1, 1);
        std::sort(demands.begin(), demands.end());
        for (size_t d = 0; d < demands.size(); ++d)
            recipes += std::string(d ? "," : "") + R"({"archetype_id":)" + std::to_string(demands[d].first) + R"(,"count":)" +
                       std::to_string(demands[d].second) + "}";
        recipes += "]}";
    }
    return R"({"action":"create","config":{"id":1,"craft":{"recipe_tree":{"recipes":[)" + recipes + R"(],"version":"b1"}}}})";
}

// 500 crew, pairs of each symbol, four slots of equipment with recipes, half of them with two
// slots filled; 2,000 component stacks and one of every tenth equipment piece.
const std::string& CaptainText()
{
    static const std::string s_Text = [] {
        std::string crew;
        for (int i = 0; i < kCrew; ++i)
        {
            crew += std::string(i ? "," : "") + R"({"id":)" + std::to_string(i + 1) + R"(,"symbol":"crew)" + std::to_string(i / 2) +
                    R"(","name":"Crew member","archetype_id":)" + std::to_string(i / 2) +
                    R"(,"rarity":2,"max_rarity":4,"level":50,"max_level":60,"xp":)" + std::to_string(i * 10) +
                    R"(,"equipment_rank":2,"max_equipment_rank":9,"skills":{"Leadership":{"core":100,"range_min":5,"range_max":10}},)"
                    R"("traits":["human"],"equipment_slots":[)";
            for (int s = 0; s < 4; ++s)
                crew += std::string(s ? "," : "") + R"({"archetype_id":)" + std::to_string(kEquipment + (i * 4 + s) % kRecipes) +
                        R"(,"level":)" + std::to_string(10 * s) + "}";
            crew += std::string("],\"equipment\":") + (i % 2 ? "[[0,1],[2,1]]" : "[]") + "}";
        }
        std::string items;
        for (int k = 0; k < kStacks; ++k)
            items += std::string(k ? "," : "") + R"({"id":)" + std::to_string(k + 1) + R"(,"type":3,"archetype_id":)" +
                     std::to_string(kComponent + k) + R"(,"rarity":1,"quantity":)" + std::to_string(1 + k % 3) + "}";
        for (int r = 0; r < kRecipes; r += 10)
            items += R"(,{"id":)" + std::to_string(kStacks + r + 1) + R"(,"type":2,"archetype_id":)" + std::to_string(kEquipment + r) +
                     R"(,"rarity":2,"quantity":1})";
        return R"({"action":"update","player":{"id":1,"character":{"id":100,"crew":[)" + crew + R"(],"items":[)" + items + "]}}}";
    }();
    return s_Text;
}

void Apply(const Json::Value& value) { NetMsg::ApplyResponse(value, NetMsgResponse::New(nullptr)); }

// A fresh registry with the configuration, then the captain's first load.
void FirstLoad(const Json::Value& config, const Json::Value& captain)
{
    NetMsg::Reset();
    ConfigFromServer::Reset();
    Apply(config);
    Apply(captain);
}

void BM_FirstCaptainLoad(benchmark::State& state)
{
    World();
    const Json::Value config = Json::Read(ConfigText());
    const Json::Value captain = Json::Read(CaptainText());
    for (auto _ : state)
    {
        state.PauseTiming();
        NetMsg::Reset();
        ConfigFromServer::Reset();
        Apply(config);
        // A first load meets a manager with no records (the previous round's would be taken out).
        const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
        manager->demands.clear();
        manager->watchlist.clear();
        manager->totalNotifications = 0;
        ScriptRuntime::SafePoint();
        state.ResumeTiming();
        Apply(captain);
    }
    const Ref<Character> loaded = Account::get_Captain();
    if (!loaded || loaded->crew->Count() != kCrew || loaded->items->Count() < kStacks)
        state.SkipWithError("the captain did not load");
    else if (CrewNotificationManager::get_instance()->performingInitialHydration)
        state.SkipWithError("the first load did not end");
}
BENCHMARK(BM_FirstCaptainLoad)->Unit(benchmark::kMillisecond);

void BM_ParseCaptainTextAlone(benchmark::State& state)
{
    World();
    const std::string& text = CaptainText();
    for (auto _ : state)
        benchmark::DoNotOptimize(Json::Read(text));
}
BENCHMARK(BM_ParseCaptainTextAlone)->Unit(benchmark::kMillisecond);

// The captain loaded once; the benchmarks below work on it.
Ref<Character> LoadedCaptain()
{
    static bool s_Loaded = false;
    if (!s_Loaded || !Account::get_Captain())
    {
        FirstLoad(Json::Read(ConfigText()), Json::Read(CaptainText()));
        s_Loaded = true;
    }
    return Account::get_Captain();
}

void BM_BulkRegisterCrew(benchmark::State& state)
{
    World();
    const Ref<Character> captain = LoadedCaptain();
    const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
    for (auto _ : state)
        manager->BulkRegisterCrew();
    state.counters["total"] = manager->totalNotifications;
}
BENCHMARK(BM_BulkRegisterCrew)->Unit(benchmark::kMillisecond);

void BM_SlotInventoryLookupAlone(benchmark::State& state)
{
    World();
    const Ref<Character> captain = LoadedCaptain();
    for (auto _ : state)
    {
        int64_t held = 0;
        for (int32_t i = 0; i < captain->crew->Count(); ++i)
            for (int32_t slot = 0; slot < Crew::kSlotCount; ++slot)
                if (const Ref<EquipmentSlot> equipmentSlot = (*captain->crew)[i]->SlotAt(slot))
                    held += captain->GetItemCount(equipmentSlot->archetypeId);
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(BM_SlotInventoryLookupAlone)->Unit(benchmark::kMillisecond);

// The most watched component.
Ref<Item> WatchedItem(const Ref<Character>& captain)
{
    const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
    Ref<Item> best;
    size_t most = 0;
    for (int32_t i = 0; i < captain->items->Count(); ++i)
    {
        const Ref<Item> item = (*captain->items)[i];
        const auto found = manager->watchlist.find(item->archetypeId);
        if (found != manager->watchlist.end() && found->second.size() > most && item->CraftInputType())
        {
            most = found->second.size();
            best = item;
        }
    }
    return best;
}

// The loaded captain's most watched component; none (the run skipped) when nothing watches one.
Ref<Item> WatchedItemOrSkip(benchmark::State& state)
{
    World();
    const Ref<Item> item = WatchedItem(LoadedCaptain());
    if (!item)
        state.SkipWithError("no watched item");
    return item;
}

void BM_InventoryChange(benchmark::State& state)
{
    const Ref<Item> item = WatchedItemOrSkip(state);
    const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
    if (!item)
        return;
    for (auto _ : state)
        manager->InventoryChange(item);
    state.counters["watchers"] = double(manager->watchlist[item->archetypeId].size());
}
BENCHMARK(BM_InventoryChange)->Unit(benchmark::kMicrosecond);

void BM_WatcherInventoryLookupAlone(benchmark::State& state)
{
    const Ref<Item> item = WatchedItemOrSkip(state);
    const Ref<Character> captain = LoadedCaptain();
    const Ref<CrewNotificationManager> manager = CrewNotificationManager::get_instance();
    if (!item)
        return;
    const std::vector<Subscription> watchers = manager->watchlist[item->archetypeId];
    for (auto _ : state)
    {
        int64_t held = 0;
        for (const Subscription& watcher : watchers)
            if (const Ref<EquipmentSlot> slot = watcher.crew->SlotAt(watcher.slot))
                held += captain->GetItemCount(slot->archetypeId);
        benchmark::DoNotOptimize(held);
    }
}
BENCHMARK(BM_WatcherInventoryLookupAlone)->Unit(benchmark::kMicrosecond);

// 500 crew cards, each bound to one of the loaded captain's crew members: the parts a change
// refreshes (name, level, cap, experience bar, rarity, card colour and three skill displays with
// their values), no equipment slots (their archetypes are asked of the cache) and no badge.
struct CardList
{
    std::vector<Ref<CrewCard>> cards;
    std::vector<Ref<Crew>> crew;
    std::vector<Ref<Crew>> quiet; // as many records sharing the crew's skills, each with one empty handler
    int32_t round = 0;
};

CardList& FiveHundredCards()
{
    static CardList* s_List = [] {
        World();
        const Ref<Character> captain = LoadedCaptain();
        auto* list = new CardList();
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(ScriptRuntime::String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        const Screens::ScreenStyle style;
        for (int32_t i = 0; i < captain->crew->Count() && i < kCrew; ++i)
        {
            const Screens::BuiltScreen built = Screens::BuildCrewCard(style, Screens::TileRefs::Bare, canvas);
            const Ref<CrewCard> card = built.root->GetComponent<CrewCard>();
            const auto label = [&](const char* name) {
                return Screens::NewLabel(name, built.root, "", style)->GetComponent<Text::LumitextUI>();
            };
            card->nameText = label("name");
            card->levelText = label("level");
            card->maxLevelText = label("maxLevel");
            card->xpBar = Screens::NewPanel("xp", built.root)->AddComponent<ReravUveruv::UI::Slider>();
            card->cardGraphics = ScriptRuntime::NewArray<Ref<ReravUveruv::UI::Graphic>>(1);
            (*card->cardGraphics)[0] = Screens::NewPanel("cardGraphic", built.root)->AddComponent<ReravUveruv::UI::Image>();
            card->skillDisplays = ScriptRuntime::NewArray<Ref<SkillDisplay>>(3);
            for (size_t d = 0; d < 3; ++d)
            {
                const Screens::BuiltScreen skill = Screens::BuildSkillDisplay(style, Screens::TileRefs::Bare, built.root);
                const Ref<SkillDisplay> display = skill.root->GetComponent<SkillDisplay>();
                display->valueText = Screens::NewLabel("value", skill.root, "", style)->GetComponent<Text::LumitextUI>();
                (*card->skillDisplays)[d] = display;
            }
            const Ref<Crew> crew = (*captain->crew)[i];
            card->set_crew(crew);
            list->cards.push_back(card);
            list->crew.push_back(crew);
            Ref<Crew> quiet = ScriptRuntime::New<Crew>();
            quiet->Init();
            quiet->skills = crew->skills; // the same writes before each event
            quiet->Changed += ScriptRuntime::Delegate<void()>::From([] {});
            list->quiet.push_back(quiet);
        }
        World().Loop().Frame();
        return list;
    }();
    return *s_List;
}

// What the response writes before each crew member's Changed: new experience, level and the first
// skill's value, so every refresh writes its texts.
void ChangeCrew(Crew& crew, int32_t round)
{
    crew.xp = crew.xpForCurrentLevel + (round % 2 == 0 ? 1 : 2);
    crew.level += round % 2 == 0 ? 1 : -1;
    for (int32_t skill = 1; skill < SkillUtil::Count(); ++skill)
        if (const Ref<SkillValue> value = crew.GetSkill(Skill(skill)))
        {
            value->core += round % 2 == 0 ? 3 : -3;
            break;
        }
}

void BM_ResponseRefreshesFiveHundredCards(benchmark::State& state)
{
    CardList& list = FiveHundredCards();
    for (auto _ : state)
    {
        const int32_t round = list.round++;
        for (const Ref<Crew>& crew : list.crew)
        {
            ChangeCrew(*crew, round);
            crew->Changed.Invoke();
        }
    }
    state.counters["cards"] = double(list.cards.size());
}
BENCHMARK(BM_ResponseRefreshesFiveHundredCards)->Unit(benchmark::kMicrosecond);

void BM_FiveHundredEmptyHandlerCalls(benchmark::State& state)
{
    CardList& list = FiveHundredCards();
    for (auto _ : state)
    {
        const int32_t round = list.round++;
        for (const Ref<Crew>& crew : list.quiet)
        {
            ChangeCrew(*crew, round);
            crew->Changed.Invoke();
        }
    }
    state.counters["handlers"] = double(list.quiet.size());
}
BENCHMARK(BM_FiveHundredEmptyHandlerCalls)->Unit(benchmark::kMicrosecond);
}
