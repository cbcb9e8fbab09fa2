// Filling the 40 bare tiles of a store layout (no labels: the benchmark world has no canvas; each
// tile checks its texts, builds its purchase tutorial id and starts its countdown on the one-second
// tick) against a bare loop producing the same row data (texts, tutorial id, whether it counts down).
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/protocol/StoreProtocol.h"
#include "game/features/store/CommerceConfig.h"
#include "game/features/store/StoreLayout.h"
#include "game/features/store/StoreTile.h"

#include "Runtime/ScriptApi/EngineClasses.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace
{
using namespace Game;
using ScriptRuntime::New;
using ScriptRuntime::Ref;
using ScriptRuntime::String;

constexpr int kTiles = 40;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

const std::vector<Ref<StoreLayoutGrid>>& Grids()
{
    static const std::vector<Ref<StoreLayoutGrid>> s_Grids = [] {
        std::vector<Ref<StoreLayoutGrid>> grids;
        for (int i = 0; i < kTiles; ++i)
        {
            const Ref<StoreLayoutGridContent> content = New<StoreLayoutGridContent>();
            content->symbol = String("item_" + std::to_string(i));
            content->title = String("Title " + std::to_string(i));
            content->subtitle = String("Sub");
            content->description = String("A longer description of the thing for sale");
            content->info = String("Only today");
            content->offer = New<Offer>();
            content->offer->id = String("p_" + std::to_string(i));
            content->offer->expiry = Timestamp(Timestamp::Now() + 3600.0f + float(i));
            const Ref<StoreLayoutGrid> grid = New<StoreLayoutGrid>();
            grid->prefab = String("tile_1x1");
            grid->content = content;
            grid->clickAction = New<StoreClickAction>();
            grid->clickAction->type = String(Protocol::StoreLayoutRecord::kPurchaseAction);
            grids.push_back(grid);
        }
        return grids;
    }();
    return s_Grids;
}

void BM_FillStoreTiles40(benchmark::State& state)
{
    World();
    std::vector<Ref<StoreContentPrefab>> tiles;
    for (int i = 0; i < kTiles; ++i)
    {
        const Ref<ReravUveruv::GameObject> host = ReravUveruv::GameObject::New(String("tile"));
        const Ref<StoreContentPrefab> tile = host->AddComponent<StoreContentPrefab>();
        tiles.push_back(tile);
    }
    const auto& grids = Grids();
    for (auto _ : state)
        for (int i = 0; i < kTiles; ++i)
        {
            tiles[size_t(i)]->Set(grids[size_t(i)], String("store_front"), i, nullptr);
            benchmark::DoNotOptimize(tiles[size_t(i)]->countdownRunning);
        }
    for (const Ref<StoreContentPrefab>& tile : tiles)
        ReravUveruv::Object::DestroyImmediate(Ref<ReravUveruv::Object>(tile->get_gameObject().Get()));
}
BENCHMARK(BM_FillStoreTiles40);

struct Row
{
    String title, subtitle, description, info, tutorialId;
    bool counting = false;
};

void BM_BareStoreRows40(benchmark::State& state)
{
    World();
    const auto& grids = Grids();
    std::vector<Row> rows(kTiles);
    for (auto _ : state)
        for (int i = 0; i < kTiles; ++i)
        {
            const StoreLayoutGridContent& content = *grids[size_t(i)]->content;
            Row& row = rows[size_t(i)];
            row.title = content.title;
            row.subtitle = content.subtitle;
            row.description = content.description;
            row.info = content.info;
            const Timestamp expiry = content.offer->expiry;
            row.counting = expiry.get_IsDefined() && expiry.get_SecondsFromNow() >= 1.0f;
            row.tutorialId = String(std::string(Protocol::StoreTile::kTutorialPrefix) + content.symbol.ToUTF8() +
                                    Protocol::StoreTile::kTutorialSeparator + std::to_string(i));
            benchmark::DoNotOptimize(row);
        }
}
BENCHMARK(BM_BareStoreRows40);
}
