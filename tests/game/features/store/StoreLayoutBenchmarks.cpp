// Loading a store layout of 20 grids of 10 contents each (text, images, a bundle or an offer, a
// price, a locked prereq) into its records, against parsing the same text into a JSON value alone.
#include "tests/Shared/game/kit/GameTestKit.h"

#include "game/core/json/JsonReader.h"
#include "game/core/serialize/StreamSerializer.h"
#include "game/features/store/StoreLayout.h"

#include "Platform/ScriptRuntime/ScriptingRuntime.h"

#include <benchmark/benchmark.h>

#include <string>

namespace
{
using namespace Game;

constexpr int kGrids = 20;
constexpr int kContents = 10;

GameTests::GameBenchmarkWorld& World()
{
    static GameTests::GameBenchmarkWorld s_World;
    return s_World;
}

std::string Content(int grid, int i)
{
    const std::string id = std::to_string(grid) + "_" + std::to_string(i);
    std::string json = R"({"symbol":"item_)" + id + R"(","kind":")" + (i % 2 ? "offer" : "bundle") +
                       R"(","image1":{"path":"tiles/)" + id + R"(","bundle":"store"},"title":"Title )" + id +
                       R"(","description":"A longer description of the thing for sale","subtitle":"Sub","detail1":"d1",)"
                       R"("button_label":"Buy","detail2":"d2","detail3":"d3",)";
    if (i % 2)
        json += R"("offer":{"product_id":"p_)" + id + R"(","price":{"currency":"Veltrium","amount":)" + std::to_string(100 + i) +
                R"(},"expires_in":3600},)";
    else
        json += R"("bundle":{"number":1.5,"price":{"currency":"Credits","amount":)" + std::to_string(500 + i) + "}},";
    json += R"("locked":)" + std::string(i % 3 == 0 ? "true" : "false") + R"(,"count":)" + std::to_string(i) +
            (i % 3 == 0 ? R"(,"prereq":{"text":"Reach level 10"})" : "") + "}";
    return json;
}

const std::string& LayoutText()
{
    static const std::string s_Text = [] {
        std::string json = R"({"symbol":"front","refreshable":true,"grids":[)";
        for (int g = 0; g < kGrids; ++g)
        {
            json += (g ? "," : "") + std::string(R"({"name":"tile_1x1","click_action":{"type":"purchase","argument":""},"contents":[)");
            for (int i = 0; i < kContents; ++i)
                json += (i ? "," : "") + Content(g, i);
            json += "]}";
        }
        return json + R"(],"contents":[]})";
    }();
    return s_Text;
}

void BM_LoadStoreLayout(benchmark::State& state)
{
    World();
    const std::string& text = LayoutText();
    for (auto _ : state)
    {
        const ScriptRuntime::Ref<StoreLayout> layout = ScriptRuntime::New<StoreLayout>();
        JsonSerializable::Deserialize(layout.Get(), Json::Read(text), 1);
        benchmark::DoNotOptimize(layout->grids);
    }
}
BENCHMARK(BM_LoadStoreLayout);

void BM_ParseStoreLayoutJson(benchmark::State& state)
{
    World();
    const std::string& text = LayoutText();
    for (auto _ : state)
    {
        Json::Value value = Json::Read(text);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseStoreLayoutJson);
}
