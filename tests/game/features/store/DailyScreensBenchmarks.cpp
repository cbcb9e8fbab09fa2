// The wheel panel rebuilding its two rows from twelve drops (bare tiles: the benchmark world has no
// canvas; each tile instantiated, filled from its reward and dimmed by its claimed mark, the old rows
// destroyed) against a bare loop producing the same tile data; and the daily activities screen's
// order of 200 entries through its sort (sort classes from the class table, the claimable
// checks against the captain's state) against std::stable_sort on precomputed keys.
#include "tests/Shared/game/kit/BareDailyScreens.h"
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/player/Account.h"
#include "game/core/player/Character.h"
#include "game/features/items/ItemDisplay.h"
#include "game/features/items/Rewards.h"
#include "game/features/store/DailyActivities.h"
#include "game/features/store/DailyActivityPanel.h"
#include "game/features/store/DailyActivityPrefab.h"
#include "game/features/store/DailyRewards.h"
#include "game/features/store/StoreRecords.h"
#include "game/features/store/ZelboWheel.h"
#include "game/util/ImageRef.h"

#include "Runtime/ScriptApi/Canvas.h"
#include "Runtime/ScriptApi/EngineClasses.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kDrops = 12;
constexpr int kActivities = 200;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

Ref<ZelboWheel> TwelveDrops()
{
    const Ref<ZelboWheel> wheel = New<ZelboWheel>();
    wheel->cost = Cost::Make(10, Currency::Veltrium);
    wheel->refreshAt = Timestamp::FromOffset(3600.0f);
    wheel->drops = New<ScriptRuntime::List<Ref<Drop>>>();
    for (int i = 0; i < kDrops; ++i)
    {
        const Ref<Drop> drop = New<Drop>();
        drop->id = i;
        drop->claimed = i % 3 == 0;
        drop->reward = New<Reward>();
        drop->reward->type = Reward::Type::Currency;
        drop->reward->name = String("drop " + std::to_string(i));
        drop->reward->icon = ImageRef::New(String("icons/drop" + std::to_string(i)));
        drop->reward->quantity = 1 + i;
        drop->reward->hasClaimedState = true;
        drop->reward->claimed = drop->claimed;
        wheel->drops->Add(drop);
    }
    return wheel;
}

void BM_WheelRowsFromTwelveDrops(benchmark::State& state)
{
    World();
    const Ref<ZelboWheelPanel> panel = GameTests::BareDailyScreens::WheelPanel();
    const Ref<ZelboWheel> wheel = TwelveDrops();
    for (auto _ : state)
    {
        panel->ShowWheel(wheel);
        benchmark::DoNotOptimize(panel->tiles.data());
    }
    panel->OnExit();
    ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(panel->get_gameObject().Get()));
}
BENCHMARK(BM_WheelRowsFromTwelveDrops);

struct TileData
{
    const Reward* reward = nullptr;
    bool featured = false;
    bool claimed = false;
    float alpha = 1.0f;
};

void BM_BareWheelTileData(benchmark::State& state)
{
    World();
    const Ref<ZelboWheel> wheel = TwelveDrops();
    std::vector<TileData> tiles;
    for (auto _ : state)
    {
        tiles.clear();
        for (int32_t i = wheel->DropCount() - 1; i >= 0; --i)
        {
            const Ref<Drop>& drop = (*wheel->drops)[i];
            TileData tile;
            tile.reward = drop->reward.Get();
            tile.featured = tiles.size() < size_t(ZelboWheelPanel::featuredRowSize);
            tile.claimed = drop->reward->claimed;
            tile.alpha = tile.claimed ? 0.3f : 1.0f;
            tiles.push_back(tile);
        }
        benchmark::DoNotOptimize(tiles.data());
    }
}
BENCHMARK(BM_BareWheelTileData);

// 200 entries over the categories of the class table, with the captain's login state and list.
struct SortWorld
{
    SortWorld()
    {
        World();
        account = GameTests::FileAccount();
        account->character = New<Character>();
        account->character->Init();
        account->character->level = 30;
        account->character->dailyActivitiesRefresh = Timestamp::FromOffset(3600.0f);
        account->character->dailyRewardsState = New<DailyRewardsState>();
        account->character->dailyRewardsState->nextRewardTime = Timestamp::FromOffset(-5.0f);
        using Category = DailyActivity::Category;
        const Category categories[] = {Category::Task, Category::DailyMeta, Category::DailyLogin, Category::BoostWindow,
                                       Category::ArenaRank, Category::MonthlyCard, Category::Mission, Category::Crew};
        std::mt19937 random(7);
        for (int i = 0; i < kActivities; ++i)
        {
            const Ref<DailyActivity> activity = New<DailyActivity>();
            activity->id = i;
            activity->category = categories[i % 8];
            activity->sortPriority = int32_t(random() % 5);
            activity->goal = 1 + int32_t(random() % 4);
            activity->progress = int32_t(random() % 5);
            const size_t rewards = random() % 3 == 0 ? 0 : 1;
            activity->rewards = ScriptRuntime::NewArray<Ref<Reward>>(rewards);
            for (size_t r = 0; r < rewards; ++r)
                (*activity->rewards)[r] = New<Reward>();
            const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("entry"));
            const Ref<DailyActivityPrefab> entry = host->AddComponent<DailyActivityPrefab>();
            entry->activity = activity;
            entries.push_back(entry);
        }
        std::shuffle(entries.begin(), entries.end(), random);
    }
    Ref<Account> account;
    std::vector<Ref<DailyActivityPrefab>> entries;
};

SortWorld& Sorting()
{
    static SortWorld s_World;
    return s_World;
}

void BM_SortTwoHundredActivities(benchmark::State& state)
{
    SortWorld& world = Sorting();
    std::vector<Ref<DailyActivityPrefab>> sorted;
    for (auto _ : state)
    {
        sorted = world.entries;
        DailyActivityPanel::SortEntries(sorted);
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_SortTwoHundredActivities);

void BM_StableSortPrecomputedKeys(benchmark::State& state)
{
    SortWorld& world = Sorting();
    using Key = std::tuple<int32_t, int32_t, int32_t, const DailyActivityPrefab*>;
    std::vector<Key> keys;
    for (const Ref<DailyActivityPrefab>& entry : world.entries)
        keys.emplace_back(entry->get_SortOrder(), entry->activity->sortPriority, entry->activity->id, entry.Get());
    std::vector<Key> sorted;
    for (auto _ : state)
    {
        sorted = keys;
        std::stable_sort(sorted.begin(), sorted.end(), [](const Key& a, const Key& b) {
            if (std::get<0>(a) != std::get<0>(b))
                return std::get<0>(a) > std::get<0>(b);
            if (std::get<1>(a) != std::get<1>(b))
                return std::get<1>(a) > std::get<1>(b);
            return std::get<2>(a) < std::get<2>(b);
        });
        benchmark::DoNotOptimize(sorted.data());
    }
}
BENCHMARK(BM_StableSortPrecomputedKeys);
}
