// The battle stations picker's order of 1,000 crew members (the selected station's skill, highest
// first, ties by name descending) against std::stable_sort on precomputed keys; and filling a
// 100-row arena leaderboard page from the cached page against a bare loop setting the same texts
// and colours on the same rows.
#include "tests/Shared/game/kit/CanvasClasses.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/config/WebSprite.h"
#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/arena/ArenaRecords.h"
#include "game/features/arena/pvp/PVPBattleStationsPanel.h"
#include "game/features/arena/pvp/PvpLeaderboard.h"
#include "game/features/crew/CrewRecords.h"
#include "game/features/ships/ShipsRecords.h"
#include "game/ui/screens/ScreenParts.h"

#include "ReravUveruv.UI/Image.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kCrew = 1000;
constexpr int kRows = 100;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld* s_World = [] {
        GameTests::AddCanvasClasses();
        auto* world = new GameTests::GameBenchmarkWorld();
        const Ref<Account> account = GameTests::FileAccount();
        account->character = ScriptRuntime::New<Character>();
        account->character->Init();
        account->character->id = 1050;
        return world;
    }();
    return *s_World;
}

struct Picker
{
    Ref<PVPBattleStationsDisplay> display;
    std::vector<Ref<Crew>> crew;
};

Picker& ThousandCrew()
{
    static Picker* s_Picker = [] {
        World();
        auto* picker = new Picker();
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("Stations"));
        picker->display = host->AddComponent<PVPBattleStationsDisplay>();
        const Ref<Ship> ship = ScriptRuntime::New<Ship>();
        ship->battleStations = ScriptRuntime::NewArray<Ref<Slot>>(1);
        (*ship->battleStations)[0] = ScriptRuntime::New<Slot>();
        (*ship->battleStations)[0]->skill = Skill(2);
        picker->display->ship = ship;
        for (int i = 0; i < kCrew; ++i)
        {
            const Ref<Crew> crew = ScriptRuntime::New<Crew>();
            crew->Init();
            crew->id = i;
            crew->name = String("Crew " + std::to_string((i * 7919) % kCrew));
            crew->skills = ScriptRuntime::New<Crew::SkillDictionary>();
            const Ref<SkillValue> value = ScriptRuntime::New<SkillValue>();
            value->core = (i * 37) % 400; // many ties, broken by name
            crew->skills->set_Item(SkillUtil::ToString(Skill(2)), value);
            picker->crew.push_back(crew);
        }
        return picker;
    }();
    return *s_Picker;
}

void BM_StationPickerSortThousandCrew(benchmark::State& state)
{
    Picker& picker = ThousandCrew();
    for (auto _ : state)
    {
        std::vector<Ref<Crew>> sorted = picker.crew;
        std::stable_sort(sorted.begin(), sorted.end(),
                         [&](const Ref<Crew>& a, const Ref<Crew>& b) { return picker.display->CompareCrew(a, b) < 0; });
        benchmark::DoNotOptimize(sorted.front().Get());
    }
}
BENCHMARK(BM_StationPickerSortThousandCrew)->Unit(benchmark::kMicrosecond);

void BM_StableSortPrecomputedKeys(benchmark::State& state)
{
    Picker& picker = ThousandCrew();
    std::vector<std::tuple<float, std::string, int>> keys;
    for (int i = 0; i < kCrew; ++i)
        keys.emplace_back(picker.crew[size_t(i)]->GetSkillValue(Skill(2), true), picker.crew[size_t(i)]->name.ToUTF8(), i);
    for (auto _ : state)
    {
        std::vector<std::tuple<float, std::string, int>> sorted = keys;
        std::stable_sort(sorted.begin(), sorted.end(), [](const auto& a, const auto& b) {
            if (std::get<0>(a) != std::get<0>(b))
                return std::get<0>(a) > std::get<0>(b);
            return std::get<1>(a) > std::get<1>(b);
        });
        benchmark::DoNotOptimize(std::get<2>(sorted.front()));
    }
}
BENCHMARK(BM_StableSortPrecomputedKeys)->Unit(benchmark::kMicrosecond);

struct Page
{
    std::vector<Ref<ReravUveruv::GameObject>> cells;
    std::vector<Ref<LeaderboardListItem>> rows;
    Ref<PVPLeaderboard> board;
};

Ref<ReravUveruv::UI::Text> Label(const char* name, const Ref<ReravUveruv::GameObject>& parent)
{
    return Screens::NewPanel(name, parent)->AddComponent<ReravUveruv::UI::Text>();
}

Page& HundredRows()
{
    static Page* s_Page = [] {
        World();
        auto* page = new Page();
        page->board = ScriptRuntime::New<PVPLeaderboard>();
        page->board->id = 4;
        page->board->entries = ScriptRuntime::NewArray<Ref<Arena::LeaderboardEntry>>(kRows);
        const Ref<ReravUveruv::GameObject> canvas = ReravUveruv::GameObject::New(String("Canvas"));
        canvas->AddComponent<ReravUveruv::RectTransform>();
        canvas->AddComponent<ReravUveruv::Canvas>();
        for (int i = 0; i < kRows; ++i)
        {
            const Ref<Arena::LeaderboardEntry> entry = ScriptRuntime::New<Arena::LeaderboardEntry>();
            entry->id = 1000 + i;
            entry->rank = i + 1;
            entry->level = 10 + i % 40;
            entry->name = String("Captain " + std::to_string(i));
            (*page->board->entries)[i] = entry;
            const Ref<ReravUveruv::GameObject> cell = Screens::NewPanel("row", canvas);
            const Ref<LeaderboardListItem> row = cell->AddComponent<LeaderboardListItem>();
            row->rankText = Label("rank", cell);
            row->levelText = Label("level", cell);
            row->nameText = Label("name", cell);
            row->background = cell->AddComponent<ReravUveruv::UI::Image>();
            page->cells.push_back(cell);
            page->rows.push_back(row);
        }
        return page;
    }();
    return *s_Page;
}

void BM_FillHundredArenaLeaderboardRowsFromTheCache(benchmark::State& state)
{
    Page& page = HundredRows();
    LeaderboardSource source(page.board->entries, page.board->id);
    for (auto _ : state)
        for (int i = 0; i < source.get_Count(); ++i)
            source.SetItem(page.cells[size_t(i)], i);
}
BENCHMARK(BM_FillHundredArenaLeaderboardRowsFromTheCache)->Unit(benchmark::kMicrosecond);

void BM_FillHundredBareArenaRows(benchmark::State& state)
{
    Page& page = HundredRows();
    for (auto _ : state)
        for (int i = 0; i < kRows; ++i)
        {
            const Ref<Arena::LeaderboardEntry>& entry = (*page.board->entries)[i];
            const Ref<LeaderboardListItem>& row = page.rows[size_t(i)];
            row->rankText->set_text(String("#" + std::to_string(entry->rank)));
            row->levelText->set_text(String(std::to_string(entry->level)));
            row->nameText->set_text(entry->name);
            row->background->set_color(entry->rank <= 4 ? LeaderboardListItem::RankColors()[size_t(entry->rank)]
                                                         : LeaderboardListItem::NormalRowColor());
        }
}
BENCHMARK(BM_FillHundredBareArenaRows)->Unit(benchmark::kMicrosecond);
} // namespace
